#include "sim/json_reading.h"

namespace sim::json_reading {
namespace {

// Texts from the file in messages are cut to this many bytes.
constexpr std::size_t kExcerptBytes = 40;

// Compact JSON text of `v`, written until `out` holds more than `budget`
// bytes; the nesting it walks is bounded by the parser's limit.
void AppendExcerpt(const json& v, std::string& out, std::size_t budget) {
  if (out.size() > budget) return;
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    // Cut before escaping; a character cut in two becomes a replacement character.
    out += json(text.substr(0, budget + 1 - out.size())).dump(-1, ' ', false, json::error_handler_t::replace);
  } else if (v.is_array() || v.is_object()) {
    out += v.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
      if (!first) out += ',';
      first = false;
      if (v.is_object()) {
        AppendExcerpt(json(it.key()), out, budget);
        out += ':';
      }
      AppendExcerpt(*it, out, budget);
    }
    out += v.is_array() ? ']' : '}';
  } else {
    out += v.dump();
  }
}

// A key as a place name: as it is when short and printable, else its
// JSON string excerpt.
std::string KeyName(const std::string& key) {
  const bool plain =
      !key.empty() && key.size() <= kExcerptBytes &&
      key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
          std::string::npos;
  return plain ? key : Describe(json(key));
}

}  // namespace

void Fail(const std::string& where, const std::string& what) {
  throw Failure{where + ": " + what};
}

json Parse(std::string_view text, std::size_t maxNesting, std::size_t validNeeds) {
  // The callback sees each array and object as it opens, with the number
  // of those around it, and stops the parse past the limit.
  const json::parser_callback_t boundDepth = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= static_cast<int>(maxNesting)) {
      throw Failure{"arrays and objects nested deeper than " + std::to_string(maxNesting) +
                    " levels (a valid file needs " + std::to_string(validNeeds) + ")"};
    }
    return true;
  };
  try {
    return json::parse(text, boundDepth);
  } catch (const json::exception& e) {
    // The parser quotes the last token read, which may be most of the file.
    constexpr std::size_t kLongest = 200;
    std::string what = e.what();
    if (what.size() > kLongest) what = what.substr(0, kLongest - 3) + "...";
    throw Failure{"not valid JSON: " + what};
  }
}

std::string Describe(const json& v) {
  std::string text;
  AppendExcerpt(v, text, kExcerptBytes);
  if (text.size() > kExcerptBytes) text = text.substr(0, kExcerptBytes - 3) + "...";
  if (v.is_array())
    return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " item " : " items ") + text;
  if (v.is_object())
    return "an object of " + std::to_string(v.size()) + (v.size() == 1 ? " key " : " keys ") + text;
  return text;
}

std::uint64_t ReadInteger(const json& v, const std::string& where, std::uint64_t min, std::uint64_t max) {
  std::optional<std::uint64_t> value;
  if (v.is_number_unsigned()) {
    value = v.get<std::uint64_t>();
  } else if (v.is_number_integer()) {
    if (v.get<std::int64_t>() >= 0) value = static_cast<std::uint64_t>(v.get<std::int64_t>());
  } else if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.size() > 2 && s.size() <= 18 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') &&
        s.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos) {
      value = std::stoull(s.substr(2), nullptr, 16);
    }
  }
  if (!value || *value < min || *value > max) {
    Fail(where, "expected an integer " + std::to_string(min) + ".." + std::to_string(max) +
                    " (a number or a \"0x...\" string), got " + Describe(v));
  }
  return *value;
}

bool ReadBool(const json& v, const std::string& where) {
  if (!v.is_boolean()) Fail(where, "expected true or false, got " + Describe(v));
  return v.get<bool>();
}

std::string ReadString(const json& v, const std::string& where) {
  if (!v.is_string()) Fail(where, "expected a string, got " + Describe(v));
  return v.get<std::string>();
}

DeviceMode ReadMode(const json& v, const std::string& where) {
  const std::string mode = ReadString(v, where);
  if (mode != "application" && mode != "bootloader") {
    Fail(where, "expected \"application\" or \"bootloader\", got " + Describe(v));
  }
  return mode == "bootloader" ? DeviceMode::Bootloader : DeviceMode::Application;
}

std::string PlaceOf(const std::string& where, const std::string& key) {
  return where == kTopLevel ? KeyName(key) : where + "." + KeyName(key);
}

void ReadObject(const json& object, const std::string& where, const Readers& readers) {
  if (!object.is_object()) Fail(where, "expected an object, got " + Describe(object));
  for (const auto& [key, value] : object.items()) {
    const auto reader = readers.find(key);
    const std::string at = PlaceOf(where, key);
    if (reader == readers.end()) {
      std::string known;
      for (const auto& [name, unused] : readers) known += (known.empty() ? "" : ", ") + name;
      Fail(at, "unknown key (known keys: " + known + ")");
    }
    reader->second(value, at);
  }
}

}  // namespace sim::json_reading
