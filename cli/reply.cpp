/*
 * Gives a failure its outward forms: a message on the error stream, a JSON line on the output
 * stream and an exit status. The first failure is remembered and decides the last two; later ones
 * add only error text.
 */
#include "cli/reply.h"

#include "cli/exit_status.h"
#include "cli/terminal_text.h"

namespace cli {

std::string_view FailureName(Failure failure) {
  switch (failure) {
    case Failure::Usage:
      return "usage";
    case Failure::NoDevice:
      return "no_device";
    case Failure::NotAttached:
      return "not_attached";
    case Failure::SeveralDevices:
      return "several_devices";
    case Failure::NoPermission:
      return "no_permission";
    case Failure::Locked:
      return "locked";
    case Failure::Inexact:
      return "inexact";
    case Failure::OutOfRange:
      return "out_of_range";
    case Failure::BadImage:
      return "bad_image";
    case Failure::DeviceFailed:
      return "device_failed";
    case Failure::ReadFailed:
      return "read_failed";
    case Failure::OutputFailed:
      return "output_failed";
    case Failure::StateNotSaved:
      return "state_not_saved";
    case Failure::Timeout:
      return "timeout";
  }
  // Reached only by a value that is none of the enumerators, since each case above returns.
  return "device_failed";
}

int ExitStatusOf(Failure failure) {
  return failure == Failure::Usage || failure == Failure::SeveralDevices ? kExitUsage : kExitFailed;
}

int Reply::Fail(Failure failure, const std::string& message) {
  m_err << m_program << ": " << TerminalSafe(message) << '\n';
  // m_failure is still empty only on the first call, so this test has to come before the
  // assignment below.
  if (m_json && !m_failure) {
    m_out << JsonLine(FailureJson(failure, message)) << std::endl;
  }
  if (!m_failure) m_failure = failure;
  // The first failure's status: Usage followed by Timeout returns kExitUsage both times.
  return ExitStatusOf(*m_failure);
}

int Reply::Status() const {
  return m_failure ? ExitStatusOf(*m_failure) : kExitOk;
}

nlohmann::ordered_json Ok(const nlohmann::ordered_json& answer) {
  nlohmann::ordered_json ok{{"ok", true}};
  // ordered_json keeps insertion order, so "ok" stays in front of the copied keys.
  for (const auto& [key, value] : answer.items()) ok[key] = value;
  return ok;
}

nlohmann::ordered_json FailureJson(Failure failure, const std::string& message) {
  return {{"ok", false}, {"error", {{"kind", FailureName(failure)}, {"message", message}}}};
}

}  // namespace cli
