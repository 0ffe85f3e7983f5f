// gps-forward's options and its refusals: a listen address it cannot use, a
// --link path in the way. Each ends with a message and exit status 1 (2 for
// bad usage), before the device is touched, leaving nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/listen_address.h"
#include "cli/pty_link.h"
#include "platform/tcp_listener.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// One row for ParseListenAddress. hostOrError holds the expected host when ok is true and the
// whole expected message when it is false, so port is compared only for rows that parse.
struct AddressCase {
  const char* text;
  bool ok;
  const char* hostOrError;
  std::uint16_t port;
};

// The rows sit on both sides of each limit: ports 0 and 65535 parse, 65536 does not. "::1:2947" is
// refused for its missing brackets rather than split at its last colon, and "[:0", whose bracket
// never closes, is reported as the non-numeric address "[".
const AddressCase kAddressCases[] = {
    {"127.0.0.1:2947", true, "127.0.0.1", 2947},
    {"[::1]:0", true, "::1", 0},
    {"0.0.0.0:65535", true, "0.0.0.0", 65535},
    {"127.0.0.1", false, "expected ADDRESS:PORT, e.g. 127.0.0.1:2947", 0},
    {"127.0.0.1:65536", false, "the port must be a number from 0 to 65535", 0},
    {"127.0.0.1:29a7", false, "the port must be a number from 0 to 65535", 0},
    {"127.0.0.1:", false, "the port must be a number from 0 to 65535", 0},
    {":2947", false, "no address before the port: give the one to listen on, e.g. 127.0.0.1:2947", 0},
    {"::1:2947", false, "an IPv6 address goes in brackets, e.g. [::1]:2947", 0},
    {"localhost:29999", false,
     "the address must be numeric, an IPv4 one (127.0.0.1) or an IPv6 one in brackets ([::1]), not localhost",
     0},
    // The address as typed, its control characters escaped: the reason stays one line.
    {"1\n2\x1B[2J:2947", false,
     "the address must be numeric, an IPv4 one (127.0.0.1) or an IPv6 one in brackets ([::1]), not "
     "1\\x0A2\\x1B[2J",
     0},
    {"[:0", false,
     "the address must be numeric, an IPv4 one (127.0.0.1) or an IPv6 one in brackets ([::1]), not [", 0},
};

TEST(ListenAddress, ParsesAddressAndPort) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto parsed = ParseListenAddress(c.text, error);
    // This must be an ASSERT: the branch below dereferences parsed when the row expects success. A
    // mismatch ends the test, so later rows are not run.
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(parsed->host, c.hostOrError);
      EXPECT_EQ(parsed->port, c.port);
    } else {
      EXPECT_EQ(error, c.hostOrError);
    }
  }
}

// An address is all of its bytes: one that is numeric only up to a 0 byte is
// not taken as the part before it.
TEST(ListenAddress, AnAddressWithAZeroByteIsRefused) {
  const std::string text("127.0.0.1\0\0\0\0\0\0\0\0:4", 19);
  std::string error;
  EXPECT_FALSE(ParseListenAddress(text, error).has_value());
  EXPECT_TRUE(error.starts_with("the address must be numeric")) << error;
  // Five bytes: "::1", the 0 byte and "x". The next line accepts "::1" alone, so the refusal comes
  // from the bytes after it.
  EXPECT_FALSE(platform::IsNumericAddress(std::string("::1\0x", 5)));
  EXPECT_TRUE(platform::IsNumericAddress("::1"));
}

// Runs the command inside the test process through RunCli, with its output captured in two streams
// and its simulation log in a folder of the test's own. That log is the evidence for whether the
// device was opened.
class GpsForwardRefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process ID keep tests that run at the same time apart; a folder left
    // under the same name is cleared first.
    m_dir = fs::temp_directory_path() /
            ("quorvel-gps-forward-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Appends args to a simulated gps-forward command line and returns the exit status. Both streams
  // are emptied first, so a test that calls this several times can compare err with the message of
  // the last call alone.
  int Run(std::vector<std::string> args) {
    std::vector<std::string> all{"quorvel-cli", "gps-forward", "--simulate", "--simulation-log",
                                 Log().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    // The reference matters: argv keeps pointers into the strings of all, and a copy made per
    // iteration would leave them dangling. For the same reason all must not change before RunCli
    // returns.
    for (const auto& arg : all) argv.push_back(arg.c_str());
    out.str("");
    err.str("");
    return RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  }
  fs::path Log() const { return m_dir / "log.txt"; }
  // The device was never opened.
  bool DeviceUntouched() const {
    // A log that was never created reads as empty text and so counts as untouched.
    std::ifstream log(Log());
    std::stringstream text;
    text << log.rdbuf();
    return text.str().find(" Open ") == std::string::npos;
  }

  fs::path m_dir;
  std::ostringstream out, err;
};

TEST_F(GpsForwardRefusalTest, APortInUseIsAFailure) {
  std::string error;
  // Port 0 lets the system pick a free port, and taken holds it until the test ends, so the
  // command is sure to find it in use.
  const auto taken = platform::TcpListener::Listen("127.0.0.1", 0, error);
  ASSERT_TRUE(taken) << error;
  EXPECT_EQ(Run({"--listen", taken->Address()}), 1);
  EXPECT_EQ(err.str(), "quorvel-cli gps-forward: --listen " + taken->Address() +
                           ": cannot listen on 127.0.0.1 port " + taken->Address().substr(10) +
                           ": Address already in use\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(DeviceUntouched());
}

// Here error is the complete error output, compared for equality.
struct UnboundCase {
  const char* address;
  const char* error;
};

const UnboundCase kUnboundCases[] = {
    // TEST-NET-1: an address of no interface of this machine.
    {"192.0.2.1:2947",
     "quorvel-cli gps-forward: --listen 192.0.2.1:2947: cannot listen on 192.0.2.1 port 2947: Cannot assign "
     "requested address\n"},
};

TEST_F(GpsForwardRefusalTest, AnAddressThatCannotBeBoundIsAFailure) {
  for (const UnboundCase& c : kUnboundCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Run({"--listen", c.address}), 1);
    EXPECT_EQ(err.str(), c.error);
    EXPECT_TRUE(DeviceUntouched());
  }
}

// Unlike the cases above, error is only a part of the message, looked for anywhere in the error
// output.
struct UsageCase {
  std::vector<std::string> args;
  const char* error;
};

TEST_F(GpsForwardRefusalTest, BadUsageExitsWith2) {
  const UsageCase cases[] = {
      {{}, "--pty or --listen is required"},
      {{"--listen", "127.0.0.1"}, "expected ADDRESS:PORT"},
      // A name is not a numeric address: bad usage, not a failure to listen.
      {{"--listen", "localhost:2947"}, "the address must be numeric"},
      {{"--pty", "--listen", "127.0.0.1:0"}, "--pty excludes --listen"},
      {{"--listen", "127.0.0.1:0", "--link", "x"}, "--link requires --pty"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    EXPECT_TRUE(DeviceUntouched());
  }
}

TEST_F(GpsForwardRefusalTest, ASimulationLogWithoutSimulateIsBadUsageBeforeTheLinkIsMade) {
  const fs::path link = m_dir / "gps0";
  // The command line is built by hand because Run always passes --simulate, the very option that
  // has to be absent here.
  const std::vector<std::string> all{"quorvel-cli", "gps-forward", "--simulation-log", Log().string(),
                                     "--pty",       "--link",      link.string()};
  std::vector<const char*> argv;
  for (const auto& arg : all) argv.push_back(arg.c_str());
  EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 2);
  EXPECT_EQ(err.str(), "quorvel-cli: --simulation-log needs --simulate\n");
  // symlink_status looks at the link itself. A plain exists(link) follows it and would also be
  // false for a dangling link left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(GpsForwardRefusalTest, ALinkPathInTheWayIsLeftAsItIs) {
  const fs::path file = m_dir / "file";
  std::ofstream(file) << "keep me";
  fs::create_directory(m_dir / "folder");
  fs::create_symlink("/etc/hostname", m_dir / "foreign");
  EXPECT_EQ(Run({"--pty", "--link", file.string()}), 1);
  EXPECT_EQ(err.str(), "quorvel-cli gps-forward: --link " + file.string() + " is a file\n");
  EXPECT_EQ(Run({"--pty", "--link", (m_dir / "folder").string()}), 1);
  EXPECT_EQ(Run({"--pty", "--link", (m_dir / "foreign").string()}), 1);
  EXPECT_EQ(err.str(), "quorvel-cli gps-forward: --link " + (m_dir / "foreign").string() +
                           " is a link to /etc/hostname, not to a pseudo-terminal of quorvel-cli\n");
  EXPECT_TRUE(DeviceUntouched());
  std::ifstream kept(file);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
  // Only the link's target text is compared, so /etc/hostname need not exist on the machine.
  EXPECT_EQ(fs::read_symlink(m_dir / "foreign"), "/etc/hostname");
}

// --link: what is at the path before, and what is there while the link lives.
struct LinkCase {
  const char* name;
  const char* before;  // a symbolic link's target; nullptr: nothing there
  // Whether PtyLink::Make is expected to return a link; if not, the one named by before must
  // survive unchanged.
  bool made;
  const char* error;  // after the path
};

// Dangling alone does not make a link replaceable: both /dev/pts/999999 and /nonexistent/gps0 lead
// nowhere, but only the one under /dev/pts is taken over.
const LinkCase kLinkCases[] = {
    {"nothing there", nullptr, true, ""},
    {"a stale link of ours", "/dev/pts/999999", true, ""},
    {"a link to a pseudo-terminal in use", "/dev/pts/ptmx", false,
     " is a link to /dev/pts/ptmx, a pseudo-terminal in use (by another gps-forward?); remove the link if "
     "none "
     "runs"},
    {"a dangling link elsewhere", "/nonexistent/gps0", false,
     " is a link to /nonexistent/gps0, not to a pseudo-terminal of quorvel-cli"},
};

TEST_F(GpsForwardRefusalTest, TheLinkIsMadeOverNothingOrAStaleLinkOnlyAndRemovedAtTheEnd) {
  // No such terminal is needed, since the test reads back only the link's target.
  const fs::path pty = "/dev/pts/ours";
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    // A pseudo-terminal in use needs pseudo-terminals (/dev/pts mounted).
    if (c.before && std::string_view(c.before) == "/dev/pts/ptmx" && !fs::exists(c.before)) continue;
    const fs::path link = m_dir / "gps0";
    // All rows use the same path, and a refused row leaves its link there, so it is cleared before
    // the next. remove deletes the link, not what it points to.
    fs::remove(link);
    if (c.before) fs::create_symlink(c.before, link);
    std::string error;
    {
      // The inner block bounds the life of made: the link is examined while the object exists, and
      // again after its destructor has run.
      const auto made = PtyLink::Make(link, pty, error);
      ASSERT_EQ(made != nullptr, c.made);
      if (c.made) {
        EXPECT_EQ(fs::read_symlink(link), pty);
      } else {
        EXPECT_EQ(error, link.string() + c.error);
        EXPECT_EQ(fs::read_symlink(link), c.before);
      }
    }
    // A link that was made is gone by now; a refused one is still in place.
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(link)), !c.made);
  }
}

TEST_F(GpsForwardRefusalTest, ALinkReplacedByAnotherProgramIsNotRemoved) {
  const fs::path link = m_dir / "gps0";
  std::string error;
  {
    const auto made = PtyLink::Make(link, "/dev/pts/ours", error);
    ASSERT_TRUE(made) << error;
    // The swap happens while made is alive, so its destructor finds a link at its path that points
    // elsewhere and has to leave it. Removing by path alone would delete the other program's link.
    fs::remove(link);
    fs::create_symlink("/dev/pts/theirs", link);
  }
  EXPECT_EQ(fs::read_symlink(link), "/dev/pts/theirs");
}

}  // namespace
}  // namespace cli
