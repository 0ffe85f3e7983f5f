#pragma once

// One shape for every command's answer with --json: a success carries
// "ok": true, a failure is {"ok": false, "error": {"kind": ..., "message": ...}}
// on the output stream, beside the message on the error stream.

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

// Why a command did not do what it was asked, in one word for scripts.
enum class Failure {
  Usage,           // a bad command line
  NoDevice,        // nothing usable attached
  NotAttached,     // no device with the serial number asked for
  SeveralDevices,  // several attached and no --serial
  NoPermission,    // attached, but this user may not open it
  Locked,          // the output frequency is locked while timecode is on
  Inexact,         // no exact frequency, and --accept-inexact not given
  OutOfRange,      // a frequency the device cannot make
  BadImage,        // a firmware image that cannot be sent
  DeviceFailed,    // a report refused, a device that did not come back, ...
  ReadFailed,      // what was to be read (the settings, a file) could not be
  OutputFailed,    // where the answer goes (a pseudo-terminal, a port) could not be made
  StateNotSaved,   // the simulated devices' state (or their log) could not be written at the end
  Timeout,         // what was waited for did not arrive in time
};

std::string_view FailureName(Failure failure);  // "usage", "no_device", ...
int ExitStatusOf(Failure failure);              // 2 for bad usage (several devices too), else 1

class Reply {
 public:
  // `program` prefixes the messages on the error stream ("quorvel-cli").
  Reply(bool json, std::ostream& out, std::ostream& err, std::string program = "quorvel-cli")
      : m_json(json), m_out(out), m_err(err), m_program(std::move(program)) {}

  // Says the failure; `message` is UTF-8 and is escaped for the terminal.
  // Only the first failure goes out as JSON. Returns its exit status.
  int Fail(Failure failure, const std::string& message);
  // The exit status of the failure said; 0 when none was.
  int Status() const;

  std::ostream& Out() { return m_out; }
  std::ostream& Err() { return m_err; }

 private:
  bool m_json;
  std::ostream& m_out;
  std::ostream& m_err;
  std::string m_program;
  std::optional<Failure> m_failure;
};

// `answer` as one line of text (no line break). Text that is not UTF-8 (a
// path of the user's, say) is written with replacement characters, never thrown on.
template <typename Json>
std::string JsonLine(const Json& answer) {
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A success answer: `answer` with "ok": true in front.
nlohmann::ordered_json Ok(const nlohmann::ordered_json& answer = nlohmann::ordered_json::object());
// The failure answer.
nlohmann::ordered_json FailureJson(Failure failure, const std::string& message);

}  // namespace cli
