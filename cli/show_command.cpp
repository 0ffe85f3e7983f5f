// `show`, `factory`, `blink` and `register-write`: one device, opened and
// read back as the window does, one action, the window's close.
#include "cli/device_commands.h"
#include "cli/device_report.h"
#include "cli/exit_status.h"
#include "core/settings/byte_text.h"

namespace cli {

int RunShow(const DeviceOptions& options, std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  auto device = OpenDevice::Open(options, reply);
  // The exit status comes from `reply`, so this relies on Open having recorded its failure there;
  // with none recorded, Status would give 0.
  if (!device) return reply.Status();
  Answer(*device, options.json, out);
  return kExitOk;
}

int RunFactory(const DeviceOptions& options, std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  auto device = OpenDevice::Open(options, reply);
  if (!device) return reply.Status();
  const auto outcome = device->Session().Factory();
  if (outcome.status != core::session::SendStatus::Sent) {
    return reply.Fail(FailureOf(outcome.status), "factory defaults not set: " + Describe(outcome.status));
  }
  // The state held by `device` dates from before the reset, so it is read again for the answer; if
  // that fails, the command fails although the factory command was sent.
  if (!device->Reread(reply)) return reply.Status();
  Answer(*device, options.json, out);
  return kExitOk;
}

// Only the exact text "on" passes true to the session; every other text passes false. The JSON
// answer echoes the text as given, and without JSON a success prints nothing.
int RunBlink(const DeviceOptions& options, const std::string& state, std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  auto device = OpenDevice::Open(options, reply);
  if (!device) return reply.Status();
  if (!Check(device->Session().BlinkLed(state == "on"), "blink", reply)) return reply.Status();
  if (options.json) out << JsonLine(Ok({{"blink", state}})) << "\n";
  return kExitOk;
}

int RunRegisterWrite(const DeviceOptions& options, const std::string& reg, const std::string& data,
                     std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  // Both texts are parsed before the device is opened, so a bad number is refused without touching
  // it. When both are bad, the message names REG.
  const auto regByte = core::settings::ParseByteText(reg, '.');
  const auto dataByte = core::settings::ParseByteText(data, '.');
  if (!regByte || !dataByte) {
    return reply.Fail(Failure::Usage, std::string("register-write: ") + (!regByte ? "REG" : "DATA") +
                                          " is not a byte: give a number from 0 to 255, or &H00 to &HFF");
  }
  auto device = OpenDevice::Open(options, reply);
  if (!device) return reply.Status();
  if (!Check(device->Session().WriteRegister(regByte, dataByte), "register-write", reply))
    return reply.Status();
  if (options.json) out << JsonLine(Ok({{"register", int{*regByte}}, {"value", int{*dataByte}}})) << "\n";
  return kExitOk;
}

}  // namespace cli
