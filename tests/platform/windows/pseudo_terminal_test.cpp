// The pseudo-terminal that Windows does not have: refused with the way to
// --listen instead.
#include "platform/pseudo_terminal.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsPseudoTerminal, IsRefusedWithTheWayToListenInstead) {
  std::string error;
  EXPECT_EQ(platform::PseudoTerminal::Open(error), nullptr);
  EXPECT_EQ(error, "a pseudo-terminal needs a POSIX system; on Windows use --listen ADDRESS:PORT");
  EXPECT_EQ(platform::PseudoTerminal::Unavailable(), error);
}

}  // namespace
