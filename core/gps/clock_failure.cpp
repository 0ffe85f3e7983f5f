/*
 * Turns a failed D-Bus call into words for the user. The reasons written here start in lower case
 * and have no full stop, because ClockNotSetText puts them in the middle of a sentence and adds
 * the stop.
 */
#include "core/gps/clock_failure.h"

#include <array>

namespace core::gps {

std::string ClockFailureReason(std::string_view errorName, std::string_view message) {
  // Refusals from the bus and from polkit share one answer. Names are compared whole, so a further
  // one needs its own entry.
  constexpr std::array kNoPermission{
      std::string_view("org.freedesktop.DBus.Error.AccessDenied"),
      std::string_view("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
      std::string_view("org.freedesktop.PolicyKit1.Error.NotAuthorized"),
      std::string_view("org.freedesktop.PolicyKit1.Error.Cancelled"),
  };
  constexpr std::array kNoService{
      std::string_view("org.freedesktop.DBus.Error.ServiceUnknown"),
      std::string_view("org.freedesktop.DBus.Error.NoServer"),
      std::string_view("org.freedesktop.DBus.Error.NoReply"),
      std::string_view("org.freedesktop.DBus.Error.Disconnected"),
      std::string_view("org.freedesktop.DBus.Error.NameHasNoOwner"),
  };
  // The service refuses to set the time while network synchronisation is on, so this reason names
  // the command that lifts it.
  if (errorName == "org.freedesktop.timedate1.AutomaticTimeSyncEnabled") {
    return "the system keeps it by network time (NTP); switch that off first with \"timedatectl set-ntp "
           "false\"";
  }
  for (std::string_view name : kNoPermission) {
    if (errorName == name) return "you have no permission to change the system time";
  }
  for (std::string_view name : kNoService) {
    if (errorName == name) return "the system's time service (systemd-timedated) is not available";
  }
  // Reached by unlisted errors: the service's own message comes first, then the bare error name,
  // and a fixed text when both are empty.
  if (!message.empty()) return std::string(message);
  return errorName.empty() ? std::string("the time service gave no reason") : std::string(errorName);
}

std::string ClockNotSetText(std::string_view reason) {
  return "The PC clock could not be set from GPS: " + std::string(reason) + ".";
}

}  // namespace core::gps
