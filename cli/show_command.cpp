// `show`, `factory`, `blink` and `register-write`: one device, opened and
// read back as the window does, one action, the window's close.
#include "cli/device_commands.h"
#include "cli/device_report.h"
#include "cli/exit_status.h"
#include "config/settings/byte_text.h"

namespace cli {

int RunShow(const DeviceOptions& options, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  auto device = OpenDevice::Open(options, err, status);
  if (!device) return status;
  Answer(*device, options.json, out);
  return kExitOk;
}

int RunFactory(const DeviceOptions& options, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  auto device = OpenDevice::Open(options, err, status);
  if (!device) return status;
  const auto outcome = device->Session().Factory();
  if (outcome.status != config::session::SendStatus::Sent) {
    err << "quorvel-cli: factory defaults not set: " << Describe(outcome.status) << "\n";
    return kExitFailed;
  }
  if (!device->Reread(err)) return kExitFailed;
  Answer(*device, options.json, out);
  return kExitOk;
}

int RunBlink(const DeviceOptions& options, const std::string& state, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  auto device = OpenDevice::Open(options, err, status);
  if (!device) return status;
  if (!Check(device->Session().BlinkLed(state == "on"), "blink", err)) return kExitFailed;
  if (options.json) out << R"({"blink":")" << state << "\"}\n";
  return kExitOk;
}

int RunRegisterWrite(const DeviceOptions& options, const std::string& reg, const std::string& data,
                     std::ostream& out, std::ostream& err) {
  const auto regByte = config::settings::ParseByteText(reg, '.');
  const auto dataByte = config::settings::ParseByteText(data, '.');
  if (!regByte || !dataByte) {
    err << "quorvel-cli: register-write: " << (!regByte ? "REG" : "DATA")
        << " is not a byte: give a number from 0 to 255, or &H00 to &HFF\n";
    return kExitUsage;
  }
  int status = kExitOk;
  auto device = OpenDevice::Open(options, err, status);
  if (!device) return status;
  if (!Check(device->Session().WriteRegister(regByte, dataByte), "register-write", err)) return kExitFailed;
  if (options.json) {
    out << R"({"register":)" << int{*regByte} << R"(,"value":)" << int{*dataByte} << "}\n";
  }
  return kExitOk;
}

}  // namespace cli
