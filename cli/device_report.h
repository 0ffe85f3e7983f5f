#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/reply.h"
#include "core/session/device_session.h"

namespace cli {

// A device's identity and settings as the window shows them after a read,
// with the lock flags of one input report (nullopt: none arrived).
struct DeviceReport {
  std::string serial;
  const core::session::DeviceState& state;
  std::optional<std::uint8_t> statusFlags;
};

// The JSON answer of `show` and `set` (README, "quorvel-cli JSON"). Keys are
// stable: the divider fields keep their control names, the others are snake_case.
nlohmann::ordered_json ReportJson(const DeviceReport& report);

// The same as lines of "caption: value", with the window's captions.
void PrintReport(const DeviceReport& report, std::ostream& out);

}  // namespace cli

namespace cli {

class OpenDevice;

// Prints the device's state as `show` and `set` answer it: JSON (with "ok") or text.
void Answer(OpenDevice& device, bool json, std::ostream& out);

// Why a command sent nothing, or that the device refused it, for stderr.
std::string Describe(core::session::SendStatus status);

// The failure a command's status stands for (a lock, or the device's).
Failure FailureOf(core::session::SendStatus status);

// True when the command went out and the device took it; else says why through `reply`.
bool Check(const core::session::SendOutcome& outcome, std::string_view command, Reply& reply);

}  // namespace cli
