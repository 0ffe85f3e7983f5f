/*
 * Turns device configurations into JSON text and back, and moves that text to and from a file.
 * Saving copies each device's current configuration off the bus, and StateOf makes one entry of
 * each. Loading reads the file with a size limit and parses it with a nesting limit; ReadEntry
 * then overlays each entry on a device. A wrong value anywhere ends the reading as a Failure,
 * which ParseSimulationState turns into false and an error text.
 */
#include "sim/simulation_state.h"

#include <nlohmann/json.hpp>

#include "platform/file_replace.h"
#include "platform/user_file.h"
#include "platform/utf8_path.h"
#include "sim/json_reading.h"

namespace sim {
namespace {

using nlohmann::json;
using namespace json_reading;

// ReadEntry reads this word back through ReadMode, so both must use the same names.
const char* ModeName(DeviceMode mode) {
  return mode == DeviceMode::Bootloader ? "bootloader" : "application";
}

// The keys must match the table in ReadEntry: one missing here makes the saved file fail to load.
json StateOf(const DeviceConfig& c) {
  return json{{"mode", ModeName(c.mode)},
              {"firmware", c.firmwareVersion},
              {"serial", c.serialNumber ? json(*c.serialNumber) : json(nullptr)},
              {"settings", std::vector<int>(c.settings.begin(), c.settings.end())},
              {"application_valid", c.applicationValid},
              {"flash_erased", c.flashErased},
              {"unplug_done", c.unplugDone}};
}

// Reads one entry onto `c`; every key is required, as the programs write them all.
void ReadEntry(const json& entry, const std::string& where, DeviceConfig& c) {
  // The returned reader refers to the field of `c` itself, not to this lambda's parameter, so it
  // can be used after the lambda has returned.
  auto flag = [](bool& field) {
    return [&field](const json& v, const std::string& at) { field = ReadBool(v, at); };
  };
  const Readers readers{
      {"mode", [&](const json& v, const std::string& at) { c.mode = ReadMode(v, at); }},
      {"firmware",
       [&](const json& v, const std::string& at) {
         c.firmwareVersion = static_cast<std::uint16_t>(ReadInteger(v, at, 0, 0xFFFF));
       }},
      {"serial",
       [&](const json& v, const std::string& at) {
         // A null clears the serial number; a missing key is an error, reported below.
         c.serialNumber = v.is_null() ? std::nullopt : std::optional<std::string>(ReadString(v, at));
       }},
      {"settings",
       [&](const json& v, const std::string& at) {
         if (!v.is_array() || v.size() != kSettingsBlockLength) {
           Fail(at, "expected an array of 42 bytes, got " + Describe(v));
         }
         for (std::size_t i = 0; i < kSettingsBlockLength; ++i) {
           c.settings[i] =
               static_cast<std::uint8_t>(ReadInteger(v[i], at + "[" + std::to_string(i) + "]", 0, 255));
         }
         if (c.settings[0] != 0) Fail(at + "[0]", "byte 0 is the report ID and must be 0");
       }},
      {"application_valid", flag(c.applicationValid)},
      {"flash_erased", flag(c.flashErased)},
      {"unplug_done", flag(c.unplugDone)}};
  ReadObject(entry, where, readers);
  // The same table names the required keys, so a reader added above makes its key required too.
  for (const auto& [key, unused] : readers) {
    if (!entry.contains(key)) Fail(PlaceOf(where, key), "missing");
  }
  // An unplug that happened in an earlier run must not happen again. This waits until all the keys
  // are read, so their order in the file does not matter.
  if (c.unplugDone) c.bootloaderFaults.unplugAtRecord = 0;
}

}  // namespace

bool ParseSimulationState(std::string_view text, std::vector<DeviceConfig>& devices, std::string& error) {
  try {
    const json root = Parse(text, kMaxStateNesting, 3);
    // Entries are read onto a copy, so an error in entry 1 also leaves device 0 as it was.
    std::vector<DeviceConfig> updated = devices;
    ReadObject(root, kTopLevel, {{"devices", [&](const json& list, const std::string& at) {
                                    if (!list.is_array())
                                      Fail(at, "expected an array of devices, got " + Describe(list));
                                    for (std::size_t i = 0; i < list.size(); ++i) {
                                      // Entries beyond the devices are read onto a scrap copy: checked, then
                                      // dropped.
                                      DeviceConfig scrap;
                                      // Both choices are lvalues of one type, so ReadEntry writes
                                      // into the vector's element itself. With two devices, entry
                                      // 2 goes to `scrap`.
                                      ReadEntry(list[i], at + "[" + std::to_string(i) + "]",
                                                i < updated.size() ? updated[i] : scrap);
                                    }
                                  }}});
    if (!root.contains("devices")) Fail("devices", "missing (a list of devices, maybe empty)");
    devices = std::move(updated);
    error.clear();
    return true;
  } catch (const Failure& f) {
    error = f.text;
    return false;
  }
}

std::string SimulationStateText(const std::vector<DeviceConfig>& devices) {
  // Starts as an array, because a default json value is null and no devices would then be saved as
  // something the parser refuses.
  json entries = json::array();
  for (const DeviceConfig& device : devices) entries.push_back(StateOf(device));
  // Serial numbers come from the device (set-serial) and may hold any bytes.
  return json{{"devices", entries}}.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

bool LoadSimulationState(const std::filesystem::path& file, std::vector<DeviceConfig>& devices,
                         std::string& error) {
  // `exists` leaves `ec` clear when the file is simply missing and sets it when the status cannot
  // be found out. The second case goes on to ReadUserFile and does not pass for a first run.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec)
    return true;  // a dangling link too: the first save makes its target
  const auto text = platform::ReadUserFile(file, kMaxSimulationStateBytes, error);
  if (!text) {
    error = platform::Utf8Text(file) + ": " + error;
    return false;
  }
  if (!ParseSimulationState(*text, devices, error)) {
    error = platform::Utf8Text(file) + ": not a simulation state file: " + error;
    return false;
  }
  return true;
}

bool SaveSimulationState(const std::filesystem::path& file, const SimBus& bus, std::string& error) {
  std::vector<DeviceConfig> devices;
  // Ids count up from 0, so entry k describes device k, as the loading expects.
  for (SimBus::DeviceId id = 0; id < bus.DeviceCount(); ++id) devices.push_back(bus.Current(id));
  if (!platform::ReplaceFile(file, SimulationStateText(devices), error)) {
    error = platform::Utf8Text(file) + ": " + error + "; the devices' state is not saved";
    return false;
  }
  return true;
}

}  // namespace sim
