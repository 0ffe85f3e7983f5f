#include "sim/simulation_state.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace sim {
namespace {

using nlohmann::json;

const char* ModeName(DeviceMode mode) {
  return mode == DeviceMode::Bootloader ? "bootloader" : "application";
}

json StateOf(const DeviceConfig& c) {
  return json{{"mode", ModeName(c.mode)},
              {"firmware", c.firmwareVersion},
              {"serial", c.serialNumber ? json(*c.serialNumber) : json(nullptr)},
              {"settings", std::vector<int>(c.settings.begin(), c.settings.end())},
              {"application_valid", c.applicationValid},
              {"flash_erased", c.flashErased},
              {"unplug_done", c.unplugDone}};
}

// Throws json::exception on a wrong type or value.
void Apply(const json& entry, DeviceConfig& c) {
  const std::string mode = entry.at("mode").get<std::string>();
  if (mode != "application" && mode != "bootloader") throw std::invalid_argument("mode: " + mode);
  c.mode = mode == "bootloader" ? DeviceMode::Bootloader : DeviceMode::Application;
  c.firmwareVersion = entry.at("firmware").get<std::uint16_t>();
  const json& serial = entry.at("serial");
  c.serialNumber = serial.is_null() ? std::nullopt : std::optional<std::string>(serial.get<std::string>());
  const auto settings = entry.at("settings").get<std::vector<std::uint8_t>>();
  if (settings.size() != c.settings.size()) throw std::invalid_argument("settings: expected 42 bytes");
  std::copy(settings.begin(), settings.end(), c.settings.begin());
  c.applicationValid = entry.at("application_valid").get<bool>();
  c.flashErased = entry.at("flash_erased").get<bool>();
  c.unplugDone = entry.at("unplug_done").get<bool>();
  if (c.unplugDone) c.bootloaderFaults.unplugAtRecord = 0;
}

}  // namespace

bool LoadSimulationState(const std::filesystem::path& file, std::vector<DeviceConfig>& devices,
                         std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    const json root = json::parse(text.str());
    const json& entries = root.at("devices");
    std::vector<DeviceConfig> updated = devices;
    for (std::size_t i = 0; i < entries.size() && i < updated.size(); ++i) Apply(entries.at(i), updated[i]);
    devices = std::move(updated);
    return true;
  } catch (const std::exception& e) {
    error = file.string() + ": not a simulation state file (" + e.what() + ")";
    return false;
  }
}

bool SaveSimulationState(const std::filesystem::path& file, const SimBus& bus, std::string& error) {
  json entries = json::array();
  for (SimBus::DeviceId id = 0; id < bus.DeviceCount(); ++id) entries.push_back(StateOf(bus.Current(id)));
  // Written beside the file and renamed over it, so that a crash leaves the old state whole.
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << json{{"devices", entries}}.dump(2) << '\n';
    if (!out.flush()) {
      error = file.string() + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = file.string() + ": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace sim
