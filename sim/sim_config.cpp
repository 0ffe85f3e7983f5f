/*
 * Builds the DeviceConfig list for a simulated bus, either from fixed defaults or from JSON.
 * LoadSimulation reads the file and passes its text and folder to ParseSimulation, which goes down
 * through ReadDevice to ReadSettings, ReadEvent and the small value readers. Objects are read by
 * tables that pair a key with a handler, and each handler writes by reference into the config
 * being filled. A broken rule leaves through Fail as a json_reading::Failure, which only
 * ParseSimulation catches and turns into error text. Settings from both sources are encoded by
 * ApplySettingsFields.
 */
#include "sim/sim_config.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/user_file.h"
#include "platform/utf8_path.h"
#include "sim/capture_epochs.h"
#include "sim/gps_stream.h"
#include "sim/json_reading.h"

namespace sim {

namespace {

using nlohmann::json;

// 24-bit field holding value - offset; 8-bit field likewise.
void Put24(SettingsBlock& b, std::size_t at, std::uint32_t value, std::uint32_t offset) {
  // N2_LS 6250 with offset 1 is stored as 6249. The mask drops what does not fit in 24 bits, so a
  // value below its offset would wrap: 0 with offset 1 gives 0xFFFFFF.
  PutLe24(b, at, (value - offset) & 0xFFFFFFu);
}
void Put8(SettingsBlock& b, std::size_t at, std::uint32_t value, std::uint32_t offset) {
  // N2_HS 10 with offset 4 is stored as 6, and 259 is the largest value that fits, stored as 255.
  b[at] = static_cast<std::uint8_t>((value - offset) & 0xFFu);
}

// The 10 MHz settings (the 10 MHz preset), output on, drive index 0.
SettingsFields TenMegahertz() {
  // The numbers belong together: 97600 Hz / 1 * 10 * 6250 = 6.1 GHz, and 6.1 GHz / (5 * 122) = 10
  // MHz. Changing one factor alone moves the output. Each field is given, so encoding this leaves
  // none of them to what the block held before.
  SettingsFields f;
  f.outputEnabled = true;
  f.drive = 0;
  f.gps = 97600;
  f.n31 = 1;
  f.n2Hs = 10;
  f.n2Ls = 6250;
  f.n1Hs = 5;
  f.nc1Ls = 122;
  f.nc2Ls = 122;
  f.bw = 9;
  f.timecodeOn = false;
  f.framerate = 0;
  f.timezoneByte = 0;
  return f;
}

// ---- JSON reading (sim/json_reading.h) ----------------------------------

using json_reading::Describe;
using json_reading::Fail;
using json_reading::kTopLevel;
using json_reading::ReadBool;
using json_reading::ReadInteger;
using json_reading::ReadMode;
using json_reading::ReadObject;
using json_reading::ReadString;

// Seconds of device time, 0 .. 86400, a number with or without fraction.
std::chrono::microseconds ReadSeconds(const json& v, const std::string& where) {
  // is_number() must come first: get<double>() on another type throws the JSON library's own
  // exception, which ParseSimulation does not catch.
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 86400) {
    Fail(where, "expected seconds 0..86400, got " + Describe(v));
  }
  // 1.5 becomes 1500000 us. Rounding, not truncation, keeps a product that lands just under a
  // whole number from losing a microsecond. The full day is 86400000000 us, which needs the 64-bit
  // type.
  return std::chrono::microseconds(static_cast<std::int64_t>(std::llround(v.get<double>() * 1e6)));
}

// A replay's pace, navigation solutions a second: a number, with or without fraction.
double ReadSolutionsPerSecond(const json& v, const std::string& where) {
  if (!v.is_number() || v.get<double>() < GpsStream::kMinReplaySolutionsPerSecond ||
      v.get<double>() > GpsStream::kMaxReplaySolutionsPerSecond) {
    Fail(where, "expected solutions a second 0.1..50, got " + Describe(v));
  }
  return v.get<double>();
}

// A file's name in a message: its UTF-8 text with "/" between folders on
// every system, so that messages read the same everywhere.
std::string ShownName(const std::filesystem::path& path) {
  // u8string() yields char8_t, which does not convert to std::string, so the bytes are copied over
  // one by one unchanged.
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// A replay paced by its epochs needs a capture with a NAV-PVT to start one.
void CheckReplayEpochs(const std::string& capture, const std::string& where) {
  // The default is an empty capture name, so this catches a pace given without a capture.
  if (capture.empty()) Fail(where, "needs \"ubx_replay\", the capture to pace");
  const std::filesystem::path path = platform::PathFromUtf8(capture);
  const std::string file = ShownName(path);
  std::string problem;
  const auto bytes = platform::ReadUserFile(path, kMaxUbxReplayBytes, problem);
  // Fail does not return, so `bytes` holds a value in the lines below.
  if (!bytes) Fail(where, problem + ": " + file);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  if (NavPvtOffsets({data, bytes->size()}).empty()) {
    Fail(where, "the capture has no NAV-PVT (class 0x01, id 0x07) to start an epoch: " + file);
  }
}

// "now", or a UTC time "YYYY-MM-DDTHH:MM:SSZ": the receiver's time at device time 0.
void ReadUtc(const json& v, const std::string& where, GpsReceiverConfig& gps) {
  const std::string text = ReadString(v, where);
  // "now" is settled before the date is parsed, since it could never match the pattern.
  if (text == "now") return StartNow(gps);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char z = 0;
  using namespace std::chrono;
  // All seven conversions must succeed, the last being the "Z". The length of 20 refuses trailing
  // text and shortened fields such as "2026-1-1T00:00:00Z", which the widths in the pattern, being
  // only maximums, would let through.
  const bool read =
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &z) == 7 &&
      z == 'Z' && text.size() == 20;
  // Built before `read` is tested, which does no harm: fields that were not read are still 0, and
  // month 0 or day 0 makes ok() false. The same test refuses dates such as 2026-02-30.
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The tests below zero are needed because %2d accepts a sign: "T-1:00:00Z" has the right length
  // and gives h = -1. A leap second, sec = 60, is refused.
  if (!read || !date.ok() || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) {
    Fail(where, "expected \"now\" or a UTC time as \"2026-01-01T00:00:00Z\", got " + Describe(v));
  }
  // sys_days counts from the Unix epoch without leap seconds, so 2026-01-01T00:00:00Z gives
  // 1767225600.
  gps.startUnixSeconds =
      duration_cast<seconds>((sys_days{date} + hours{h} + minutes{mi} + seconds{sec}).time_since_epoch())
          .count();
  // ReadDevice has already called StartNow on this config; a stated time starts on the whole
  // second, whatever fraction was there.
  gps.startFraction = {};
}

// {"at_s": 5, "unplug": true} | {"at_s": 9, "replug": true} | {"at_s": 2, "status_flags": 2}
TimedEvent ReadEvent(const json& object, const std::string& where) {
  TimedEvent event;
  // Counts the keys that name a kind, so that none and several can both be told from exactly one
  // after the object is read.
  int kinds = 0;
  bool hasTime = false;
  auto set = [&](TimedEvent::Kind kind) {
    // `kind` is captured by copy because the parameter is gone by the time the handler runs;
    // `event` and `kinds` are locals of ReadEvent and outlive the ReadObject call.
    return [&, kind](const json& v, const std::string& at) {
      // {"unplug": false} is refused, not ignored, so it cannot pass for an event that does
      // nothing.
      if (!ReadBool(v, at)) Fail(at, "only true is meaningful here");
      event.kind = kind;
      ++kinds;
    };
  };
  ReadObject(object, where,
             {{"at_s",
               [&](const json& v, const std::string& at) {
                 event.at = ReadSeconds(v, at);
                 hasTime = true;
               }},
              {"unplug", set(TimedEvent::Kind::Unplug)},
              {"replug", set(TimedEvent::Kind::Replug)},
              {"status_flags", [&](const json& v, const std::string& at) {
                 event.kind = TimedEvent::Kind::StatusFlags;
                 event.statusFlags = static_cast<std::uint8_t>(ReadInteger(v, at, 0, 0x7F));
                 ++kinds;
               }}});
  // {"at_s": 5} alone leaves kinds at 0, and "unplug" beside "status_flags" makes it 2; both are
  // refused.
  if (!hasTime || kinds != 1) {
    Fail(where, "an event has \"at_s\" and one of \"unplug\", \"replug\", \"status_flags\"");
  }
  return event;
}

// Changes the block it is given: without "block", the named fields edit the settings already
// there. A value that is not an object skips the first part and is left to ReadObject.
void ReadSettings(const json& object, const std::string& where, SettingsBlock& block) {
  // "block" is the base (missing bytes 0); named fields then apply on top of it.
  if (object.is_object() && object.contains("block")) {
    // operator[] on a const object needs the key to exist, which the contains() test above
    // ensures.
    const json& bytes = object["block"];
    const std::string at = where + ".block";
    if (!bytes.is_array() || bytes.size() > kSettingsBlockLength) {
      Fail(at, "expected an array of up to 42 bytes, got " + Describe(bytes));
    }
    // Clears the earlier settings, so a short array does not mix with them: [0, 1] means output on
    // and each other byte 0.
    block.fill(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      block[i] = static_cast<std::uint8_t>(ReadInteger(bytes[i], at + "[" + std::to_string(i) + "]", 0, 255));
    }
    if (block[0] != 0) Fail(at + "[0]", "byte 0 is the report ID and must be 0");
  }
  // Handlers only collect values here. The block is encoded once at the end, so the order of the
  // keys in the file has no effect on the result.
  SettingsFields f;
  auto integer = [](std::optional<std::uint32_t>& field, std::uint64_t min, std::uint64_t max) {
    // The limits are copied into the handler, while the field is held by reference, so `f` must
    // stay in place until ReadObject returns.
    return [&field, min, max](const json& v, const std::string& at) {
      field = static_cast<std::uint32_t>(ReadInteger(v, at, min, max));
    };
  };
  auto byte = [](std::optional<std::uint8_t>& field, std::uint64_t max) {
    return [&field, max](const json& v, const std::string& at) {
      field = static_cast<std::uint8_t>(ReadInteger(v, at, 0, max));
    };
  };
  auto flag = [](std::optional<bool>& field) {
    return [&field](const json& v, const std::string& at) { field = ReadBool(v, at); };
  };
  // Each range is what the field's encoding can hold.
  constexpr std::uint64_t k24 = 0xFFFFFF;
  // Minimums and maximums are shifted by the stored offset. N31 may reach 0x1000000, stored as
  // 0xFFFFFF, while 0 is refused because it would wrap to that same pattern. "block" was dealt
  // with above, so its handler does nothing.
  ReadObject(object, where,
             {{"block", [](const json&, const std::string&) {}},
              {"output_enabled", flag(f.outputEnabled)},
              {"drive", byte(f.drive, 255)},
              {"GPS", integer(f.gps, 0, k24)},
              {"N31", integer(f.n31, 1, k24 + 1)},
              {"N2_HS", integer(f.n2Hs, 4, 255 + 4)},
              {"N2_LS", integer(f.n2Ls, 1, k24 + 1)},
              {"N1_HS", integer(f.n1Hs, 4, 255 + 4)},
              {"NC1_LS", integer(f.nc1Ls, 1, k24 + 1)},
              {"NC2_LS", integer(f.nc2Ls, 1, k24 + 1)},
              {"BW", byte(f.bw, 255)},
              {"timecode_on", flag(f.timecodeOn)},
              {"framerate", byte(f.framerate, 127)},
              {"timezone_byte", byte(f.timezoneByte, 255)}});
  ApplySettingsFields(block, f);
}

// Sets the defaults that depend on the device's place or on the present time, lets the keys
// overwrite them, and then runs the checks that need more than one key. `index` counts from 0 and
// `baseDir` is the folder for relative captures.
DeviceConfig ReadDevice(const json& object, const std::string& where, std::size_t index,
                        const std::filesystem::path& baseDir) {
  DeviceConfig c;
  std::string number = std::to_string(index + 1);  // SIM001, SIM002, ...
  // Index 0 gives "001" and index 999 gives "1000". The size test also guards the subtraction,
  // which is unsigned and would wrap for four digits.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  c.serialNumber = "SIM" + number;
  // Comes before the keys are read, so that "gps_start_utc" replaces it.
  StartNow(c.gps);
  auto u16 = [](std::uint16_t& field) {
    return [&field](const json& v, const std::string& at) {
      field = static_cast<std::uint16_t>(ReadInteger(v, at, 0, 0xFFFF));
    };
  };
  auto length = [](std::size_t& field) {
    return [&field](const json& v, const std::string& at) {
      // At least 1, so that a report has room for its first byte, the report ID.
      field = static_cast<std::size_t>(ReadInteger(v, at, 1, 4096));
    };
  };
  auto text = [](std::string& field) {
    return [&field](const json& v, const std::string& at) { field = ReadString(v, at); };
  };
  auto flag = [](bool& field) {
    return [&field](const json& v, const std::string& at) { field = ReadBool(v, at); };
  };
  constexpr std::uint64_t kMaxDelayMs = 600000;  // ten minutes
  auto u32 = [](std::uint32_t& field, std::uint64_t min, std::uint64_t max) {
    return [&field, min, max](const json& v, const std::string& at) {
      field = static_cast<std::uint32_t>(ReadInteger(v, at, min, max));
    };
  };
  // Keeps "not given" apart from 0: without the key the optional is left as it was, while 0 is a
  // delay of no time.
  auto optionalU32 = [](std::optional<std::uint32_t>& field) {
    return [&field](const json& v, const std::string& at) {
      field = static_cast<std::uint32_t>(ReadInteger(v, at, 0, kMaxDelayMs));
    };
  };
  ReadObject(object, where,
             {{"serial",
               [&](const json& v, const std::string& at) {
                 // null means a device without a serial number; leaving the key out keeps the
                 // generated SIMnnn.
                 if (v.is_null()) {
                   c.serialNumber.reset();
                 } else {
                   c.serialNumber = ReadString(v, at);
                 }
               }},
              {"vendor_id", u16(c.vendorId)},
              {"product_id", u16(c.productId)},
              {"firmware", u16(c.firmwareVersion)},
              {"manufacturer", text(c.manufacturer)},
              {"product", text(c.product)},
              {"feature_report_length", length(c.featureReportLength)},
              {"input_report_length", length(c.inputReportLength)},
              {"status_flags",
               [&](const json& v, const std::string& at) {
                 c.statusFlags = static_cast<std::uint8_t>(ReadInteger(v, at, 0, 0x7F));
               }},
              {"signal_loss_count",
               [&](const json& v, const std::string& at) {
                 c.signalLossCount = static_cast<std::uint8_t>(ReadInteger(v, at, 0, 255));
               }},
              {"permission_denied", flag(c.permissionDenied)},
              {"foreign", flag(c.foreign)},
              {"ubx_replay",
               [&](const json& v, const std::string& at) {
                 std::filesystem::path file = platform::PathFromUtf8(ReadString(v, at));
                 // The path is completed before the check, so that the file checked is the same
                 // one that is stored.
                 if (file.is_relative()) file = baseDir / file;
                 std::string problem;
                 if (!platform::CheckUserFile(file, kMaxUbxReplayBytes, problem)) {
                   Fail(at, problem + ": " + ShownName(file));
                 }
                 // Normalising is done on the text alone, without the disk: "a/../b.ubx" becomes
                 // "b.ubx". The result is kept as UTF-8, which CheckReplayEpochs turns back into a
                 // path.
                 c.ubxReplayFile = platform::Utf8Text(file.lexically_normal());
               }},
              {"ubx_replay_solutions_per_second",
               [&](const json& v, const std::string& at) {
                 c.ubxReplaySolutionsPerSecond = ReadSolutionsPerSecond(v, at);
               }},
              {"gps_start_utc", [&](const json& v, const std::string& at) { ReadUtc(v, at, c.gps); }},
              {"gps_fix_after_s",
               [&](const json& v, const std::string& at) { c.gps.fixAfter = ReadSeconds(v, at); }},
              {"events",
               [&](const json& v, const std::string& at) {
                 if (!v.is_array()) Fail(at, "expected an array of events, got " + Describe(v));
                 for (std::size_t i = 0; i < v.size(); ++i) {
                   // Appends, since "unplug_at_ms" adds to the same list. The index in the place,
                   // as in "events[1]", tells the user which entry is wrong.
                   c.events.push_back(ReadEvent(v[i], at + "[" + std::to_string(i) + "]"));
                 }
               }},
              {"settings", [&](const json& v, const std::string& at) { ReadSettings(v, at, c.settings); }},
              {"mode",
               [&](const json& v, const std::string& at) {
                 c.mode = ReadMode(v, at);
                 // A device that starts in its bootloader has no application to start.
                 c.applicationValid = c.mode == DeviceMode::Application;
               }},
              {"flash_erased", flag(c.flashErased)},
              {"bootloader_serial", flag(c.bootloaderSerial)},
              {"reenumeration_ms", u32(c.reenumerationMs, 0, kMaxDelayMs)},
              {"record_write_ms", u32(c.recordWriteMs, 0, 1000)},
              {"refuse_record", u32(c.bootloaderFaults.refuseRecord, 1, 0xFFFFFFFF)},
              {"unplug_at_record", u32(c.bootloaderFaults.unplugAtRecord, 1, 0xFFFFFFFF)},
              {"unplug_at_ms",
               [&](const json& v, const std::string& at) {
                 const auto ms = static_cast<std::int64_t>(ReadInteger(v, at, 0, kMaxDelayMs));
                 // Goes in among the timed events under a kind of its own, so it can be told from
                 // an "unplug" written in "events". The sort below puts it in its place.
                 c.events.push_back({std::chrono::milliseconds(ms), TimedEvent::Kind::ConfiguredUnplug, 0});
               }},
              {"replug_after_ms", optionalU32(c.replugAfterMs)}});
  // Waits until the whole object is read, because the check needs two keys. The capture is read in
  // full here, so this is done only when a pace is given; the message names the pace's key.
  if (c.ubxReplaySolutionsPerSecond) {
    CheckReplayEpochs(c.ubxReplayFile, json_reading::PlaceOf(where, "ubx_replay_solutions_per_second"));
  }
  // One list in time order; events at the same time keep the order read.
  std::stable_sort(c.events.begin(), c.events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.at < b.at; });
  return c;
}

}  // namespace

// A field that is not given leaves its bits alone, so a call can change one setting in a block
// that is already filled.
void ApplySettingsFields(SettingsBlock& b, const SettingsFields& f) {
  if (f.outputEnabled) {
    // Only bit 0 changes; bits 1 to 7 keep what a "block" array put there.
    b[block::kOutput] =
        static_cast<std::uint8_t>(*f.outputEnabled ? b[block::kOutput] | 0x01u : b[block::kOutput] & 0xFEu);
  }
  if (f.drive) b[block::kDrive] = *f.drive;
  if (f.gps) Put24(b, block::kGps, *f.gps, 0);
  if (f.n31) Put24(b, block::kN31, *f.n31, 1);
  if (f.n2Hs) Put8(b, block::kN2Hs, *f.n2Hs, 4);
  if (f.n2Ls) Put24(b, block::kN2Ls, *f.n2Ls, 1);
  if (f.n1Hs) Put8(b, block::kN1Hs, *f.n1Hs, 4);
  if (f.nc1Ls) Put24(b, block::kNc1Ls, *f.nc1Ls, 1);
  if (f.nc2Ls) Put24(b, block::kNc2Ls, *f.nc2Ls, 1);
  if (f.bw) b[block::kBw] = *f.bw;
  // Timecode and framerate share one byte, and each keeps the other's bits, so either can be given
  // alone and in either order. On with framerate 5 gives 0x85.
  if (f.timecodeOn) {
    b[block::kTimecode] =
        static_cast<std::uint8_t>((b[block::kTimecode] & 0x7Fu) | (*f.timecodeOn ? 0x80u : 0u));
  }
  if (f.framerate) {
    b[block::kTimecode] = static_cast<std::uint8_t>((b[block::kTimecode] & 0x80u) | (*f.framerate & 0x7Fu));
  }
  if (f.timezoneByte) b[block::kTimezone] = *f.timezoneByte;
}

std::array<std::uint8_t, 42> DeviceConfig::DefaultSettingsBlock() {
  // Starts from zeros, so the bytes that no field covers, such as 20 and 22 to 39, are 0, as is
  // the report ID in byte 0.
  SettingsBlock b{};
  ApplySettingsFields(b, TenMegahertz());
  return b;
}

std::vector<DeviceConfig> DefaultSimulation() {
  DeviceConfig device;  // its defaults are the --simulate device
  device.serialNumber = "SIM001";
  device.firmwareVersion = 280;
  device.settings = DeviceConfig::DefaultSettingsBlock();
  // The receiver finds its fix after 3 s, at today's time; the device
  // reports the signal then, and the PLL's lock 3 s later.
  using std::chrono::seconds;
  StartNow(device.gps);
  // Must agree with the first event below: the receiver's fix and the flag that reports it both
  // come at 3 s.
  device.gps.fixAfter = seconds(3);
  device.statusFlags = 0x03;
  // Bit 0 clears at 3 s and bit 1 at 6 s, taking the flags from 0x03 through 0x02 to 0x00. The
  // list is written in time order because ReadDevice's sort does not run on it.
  device.events = {{seconds(3), TimedEvent::Kind::StatusFlags, 0x02},
                   {seconds(6), TimedEvent::Kind::StatusFlags, 0x00}};
  return {device};
}

std::optional<std::vector<DeviceConfig>> ParseSimulation(std::string_view text,
                                                         const std::filesystem::path& baseDir,
                                                         std::string& error) {
  try {
    const json root = json_reading::Parse(text, kMaxNesting, 5);
    std::vector<DeviceConfig> devices;
    ReadObject(root, kTopLevel,
               {{"devices", [&](const json& list, const std::string& at) {
                   if (!list.is_array()) {
                     Fail(at, "expected an array of devices, got " + Describe(list));
                   }
                   for (std::size_t i = 0; i < list.size(); ++i) {
                     devices.push_back(ReadDevice(list[i], at + "[" + std::to_string(i) + "]", i, baseDir));
                   }
                 }}});
    // Refuses a missing list, while an empty one is valid and returns an empty vector, which is
    // not the same as nullopt.
    if (!root.contains("devices")) Fail("devices", "missing (a list of devices, maybe empty)");
    error.clear();
    return devices;
  } catch (const json_reading::Failure& f) {
    // Devices read before the failure go away with the try block, so a caller never gets part of a
    // file.
    error = f.text;
  }
  return std::nullopt;
}

// Both ways to fail put the file's name before the message, so the caller need not add it.
std::optional<std::vector<DeviceConfig>> LoadSimulation(const std::filesystem::path& path,
                                                        std::string& error) {
  const auto text = platform::ReadUserFile(path, kMaxSimulationFileBytes, error);
  if (!text) {
    error = platform::Utf8Text(path) + ": " + error;
    return std::nullopt;
  }
  // For a bare name such as "sim.json" the parent path is empty, and relative captures then stay
  // relative to the working directory.
  auto devices = ParseSimulation(*text, path.parent_path(), error);
  if (!devices) error = platform::Utf8Text(path) + ": " + error;
  return devices;
}

std::vector<SimBus::DeviceId> AddDevices(SimBus& bus, const std::vector<DeviceConfig>& devices) {
  std::vector<SimBus::DeviceId> ids;
  // The id at position i belongs to devices[i].
  for (const auto& device : devices) ids.push_back(bus.Add(device));
  return ids;
}

}  // namespace sim
