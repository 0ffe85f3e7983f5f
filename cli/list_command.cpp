// `list`: every clock attached, in application or bootloader mode, and
// whether this user may open it.
#include <nlohmann/json.hpp>

#include "cli/device_commands.h"
#include "cli/exit_status.h"
#include "cli/reply.h"
#include "cli/terminal_text.h"
#include "core/settings/identity_text.h"
#include "hid/device_identity.h"

namespace cli {

int RunList(const DeviceOptions& options, std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  if (options.serial) return reply.Fail(Failure::Usage, "list takes no --serial: it lists every device");
  if (const std::string problem = UsageProblem(options); !problem.empty()) {
    return reply.Fail(Failure::Usage, problem);
  }
  platform::SteadyClock clock;
  std::string error;
  const auto attached = MakeDevices(options, clock, err, error);
  if (!attached) return reply.Fail(MakeDevicesFailure(options), error);
  hid::Bus& bus = attached->Bus();
  nlohmann::ordered_json devices = nlohmann::ordered_json::array();
  bool serialLess = false;
  for (const hid::DeviceInfo& info : bus.Enumerate()) {
    const bool application = hid::identity::Application.Matches(info);
    if (!application && !hid::identity::Bootloader.Matches(info)) continue;
    // The window never lists a clock without a serial number either (an empty one counts as none).
    const bool hasSerial = info.serialNumber && !info.serialNumber->empty();
    if (application && !hasSerial) {
      serialLess = true;
      continue;
    }
    const hid::OpenResult opened = bus.Open(info.path);
    std::string problem;
    if (!opened.device) {
      problem = opened.error == hid::OpenError::NoPermission ? std::string("no permission: ") + kUdevHint
                                                             : "cannot be opened";
    }
    std::string firmware = core::settings::VersionCaption(info.releaseNumber);
    firmware.erase(0, 1);  // the caption's leading space
    devices.push_back(
        {{"serial",
          hasSerial ? nlohmann::ordered_json(JsonText(*info.serialNumber)) : nlohmann::ordered_json(nullptr)},
         {"mode", application ? "application" : "bootloader"},
         {"firmware", firmware},
         {"version_number", info.releaseNumber},
         {"openable", opened.device != nullptr},
         {"problem", problem.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(problem)}});
  }
  // What the window's status line says of such a device.
  const char* const kSerialLess = "A device without a serial number is attached; it is ignored.";
  if (options.json) {
    nlohmann::ordered_json answer{{"devices", devices}};
    if (serialLess) answer["ignored"] = kSerialLess;
    out << JsonLine(Ok(answer)) << "\n";
    return kExitOk;
  }
  if (devices.empty() && !serialLess) out << "No device attached.\n";
  if (serialLess) out << kSerialLess << "\n";
  for (const auto& device : devices) {
    // The serial number is UTF-8 already; its controls are escaped for the terminal.
    out << (device["serial"].is_null() ? std::string("(no serial number)")
                                       : TerminalSafe(device["serial"].get<std::string>()))
        << "  " << device["mode"].get<std::string>() << "  firmware "
        << device["firmware"].get<std::string>();
    if (!device["problem"].is_null()) out << "  " << device["problem"].get<std::string>();
    out << "\n";
  }
  return kExitOk;
}

}  // namespace cli
