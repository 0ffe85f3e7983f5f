#pragma once

// Reading JSON that a user wrote (the simulation file, the state file): a
// parse with a bound on the nesting, and readers that check each value's
// type and range and name the place and the value in their error texts.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sim/bootloader_model.h"

namespace sim::json_reading {

using nlohmann::json;

// Where in the file a value sits, for error texts: devices[1].settings.N31;
// the value that is the whole file is the top level.
inline constexpr const char* kTopLevel = "top level";

// Thrown by the readers; its text names the place and the fault.
struct Failure {
  std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what);

// Parses `text`, refusing arrays and objects nested deeper than `maxNesting`
// (`validNeeds`: the nesting a valid file needs, for the message). Throws
// Failure with "not valid JSON: ..." (the parser's text, cut to 200 bytes)
// or the nesting refusal.
json Parse(std::string_view text, std::size_t maxNesting, std::size_t validNeeds);

// A wrong value as an error text names it: its type and size for an array or
// an object, and the start of its JSON text, never more than 40 bytes.
std::string Describe(const json& v);

// An integer min..max: a JSON number without fraction, or a string "0x..." in
// hexadecimal.
std::uint64_t ReadInteger(const json& v, const std::string& where, std::uint64_t min, std::uint64_t max);
bool ReadBool(const json& v, const std::string& where);
std::string ReadString(const json& v, const std::string& where);
// "application" or "bootloader".
DeviceMode ReadMode(const json& v, const std::string& where);

// An object whose keys each have a reader; a key without one is an error that
// names it and lists the known ones.
using Readers = std::map<std::string, std::function<void(const json&, const std::string&)>>;
void ReadObject(const json& object, const std::string& where, const Readers& readers);

// The place of a key inside `where`: "devices", "devices[0].serial".
std::string PlaceOf(const std::string& where, const std::string& key);

}  // namespace sim::json_reading
