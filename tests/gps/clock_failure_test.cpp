/*
 * Checks how a failure of the system's time service becomes the text shown to the user.
 * ClockFailureReason turns the D-Bus error name and message into a reason, and ClockNotSetText
 * puts that reason into the status sentence.
 */
#include "core/gps/clock_failure.h"

#include <gtest/gtest.h>

namespace {

using core::gps::ClockFailureReason;
using core::gps::ClockNotSetText;

struct Case {
  const char* errorName;
  const char* message;
  const char* reason;
};
class ClockFailure : public ::testing::TestWithParam<Case> {};

// A known error name decides the reason and its message is dropped; the generic Failed has no text
// of its own, so its message passes through. With name and message both empty a fixed phrase
// stands in, so the reason is not blank.
TEST_P(ClockFailure, SaysWhy) {
  EXPECT_EQ(ClockFailureReason(GetParam().errorName, GetParam().message), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    TimeService, ClockFailure,
    ::testing::Values(Case{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                           "Automatic time synchronization is enabled",
                           "the system keeps it by network time (NTP); switch that off first with "
                           "\"timedatectl set-ntp false\""},
                      Case{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                           "Interactive authentication required.",
                           "you have no permission to change the system time"},
                      Case{"org.freedesktop.DBus.Error.AccessDenied", "Permission denied",
                           "you have no permission to change the system time"},
                      Case{"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable",
                           "the system's time service (systemd-timedated) is not available"},
                      Case{"org.freedesktop.DBus.Error.Failed", "Failed to set time: Invalid argument",
                           "Failed to set time: Invalid argument"},
                      Case{"", "", "the time service gave no reason"}));

// ClockNotSetText adds the full stop, which is why the fixed reasons above end without one.
TEST(ClockFailure, StatusLineText) {
  EXPECT_EQ(ClockNotSetText("you have no permission to change the system time"),
            "The PC clock could not be set from GPS: you have no permission to change the system time.");
}

}  // namespace
