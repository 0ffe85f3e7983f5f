/*
 * Implements the gps-forward command, from its options to its end by a signal. RunGpsForward makes
 * the outlet (a pseudo-terminal or a TCP listener), opens the device, prints where the frames can
 * be read and stays in Forward. That loop runs one GpsBridge round, takes new TCP clients, and
 * sleeps until a descriptor is ready or the next round is due. All of it shares the outlet's
 * FanOut: Forward adds the clients to it and the bridge sends them the frames.
 */
#include "cli/gps_forward_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/exit_status.h"
#include "cli/fan_out.h"
#include "cli/gps_bridge.h"
#include "cli/gpsd_messages.h"
#include "cli/listen_address.h"
#include "cli/option_checks.h"
#include "cli/pty_link.h"
#include "platform/clock.h"
#include "platform/fd_wait.h"
#include "platform/pseudo_terminal.h"
#include "platform/tcp_listener.h"
#include "platform/termination_signals.h"

namespace cli {
namespace {

namespace signals = platform::termination_signals;

// A reader's queue past this is dropped (a TCP client) or not added to (the
// pseudo-terminal): about three minutes of the receiver's stream.
constexpr std::size_t kReaderQueueLimit = 64 * 1024;

const CLI::Validator kListenAddress(
    [](std::string& text) {
      std::string error;
      // To CLI11 an empty string means valid, and other text is the reason for refusing. The
      // parsed address is not kept, so MakeOutlet parses the text again.
      return ParseListenAddress(text, error) ? std::string() : error;
    },
    "ADDRESS:PORT");

// Where the frames go: the pseudo-terminal with its link, or the listener.
struct Outlet {
  // Either listener is set, or readers holds the pseudo-terminal and link may be set. The order
  // counts: members are destroyed from the last to the first, so readers goes before link and
  // listener.
  std::unique_ptr<platform::TcpListener> listener;
  std::unique_ptr<PtyLink> link;
  std::unique_ptr<FanOut> readers;
  nlohmann::ordered_json where;  // the first line, as JSON
  std::string line;              // the first line, as text
};

// Returns null once the reason has gone to reply. With options.pty set, options.listen is not
// looked at.
std::unique_ptr<Outlet> MakeOutlet(const GpsForwardOptions& options, Reply& reply) {
  auto outlet = std::make_unique<Outlet>();
  std::string error;
  if (options.pty) {
    if (!options.link.empty()) {
      // Checked before the pseudo-terminal is opened, so that a path that cannot be used stops the
      // command with nothing made.
      if (const std::string problem = PtyLink::Problem(options.link); !problem.empty()) {
        reply.Fail(Failure::OutputFailed, "--link " + problem);
        return nullptr;
      }
    }
    auto pty = platform::PseudoTerminal::Open(error);
    if (!pty) {
      reply.Fail(Failure::OutputFailed, error);
      return nullptr;
    }
    outlet->line = pty->Name();
    outlet->where["pty"] = pty->Name();
    if (!options.link.empty()) {
      // The link can be made only now, since it points at the name the system gave the
      // pseudo-terminal.
      outlet->link = PtyLink::Make(options.link, pty->Name(), error);
      if (!outlet->link) {
        reply.Fail(Failure::OutputFailed, "--link " + error);
        return nullptr;
      }
      outlet->where["link"] = options.link;
    }
    // The pseudo-terminal is added once and never again, so dropping it as a slow reader would end
    // the forwarding for good; it loses bytes instead.
    outlet->readers = std::make_unique<FanOut>(kReaderQueueLimit, FanOut::Overflow::DropBytes);
    outlet->readers->Add(std::move(pty));
    return outlet;
  }
  const auto address = ParseListenAddress(options.listen, error);
  // A text that does not parse leaves the listener null with error set, so the check below reports
  // both kinds of failure.
  if (address) outlet->listener = platform::TcpListener::Listen(address->host, address->port, error);
  if (!outlet->listener) {
    reply.Fail(Failure::OutputFailed, "--listen " + options.listen + ": " + error);
    return nullptr;
  }
  // The address comes from the listener and not from the option, whose port may be 0.
  outlet->line = "tcp://" + outlet->listener->Address();
  outlet->where["listen"] = outlet->listener->Address();
  outlet->readers = std::make_unique<FanOut>(kReaderQueueLimit, FanOut::Overflow::DropReader);
  return outlet;
}

// Out of file descriptors, a waiting client cannot be taken and keeps the
// listener readable: it is left alone this long before the next try.
constexpr std::chrono::seconds kAcceptPause{1};

// Forwards until a termination signal; returns it.
int Forward(OpenDevice& device, Outlet& outlet, std::ostream& err) {
  // The bridge keeps a reference to the outlet's readers, so clients added below get frames from
  // the next round on.
  GpsBridge bridge(device.Session(), device.Serial(), *outlet.readers, err);
  GpsdMessages gpsdMessages(device.Session());
  platform::SteadyClock clock;
  std::chrono::microseconds acceptFrom{0};  // the listener is left alone before this
  bool refusing = false;                    // said once, until a client is taken again
  while (true) {
    // Looked at once per round, before any work: a signal caught during set-up ends the loop on
    // its first pass.
    if (const int signal = signals::Caught()) {
      // Has to happen here, while the device is still open: the caller closes it after this
      // returns.
      gpsdMessages.Off();
      return signal;
    }
    gpsdMessages.Follow();
    const std::chrono::milliseconds wait = bridge.Round();
    // Follows again because the round may have dropped the link or found the device again, and the
    // wait comes next.
    gpsdMessages.Follow();
    const bool accepting = outlet.listener && clock.Now() >= acceptFrom;
    if (accepting) {
      // Takes every client that is waiting, not one per round; Accept returning null ends the
      // loop, and the reason is asked for below.
      while (auto client = outlet.listener->Accept()) {
        if (refusing) err << "quorvel-cli gps-forward: connections are taken again\n";
        refusing = false;
        err << "quorvel-cli gps-forward: " << client->Name() << " connected\n";
        outlet.readers->Add(std::move(client));
      }
      if (outlet.listener->OutOfDescriptors()) {
        if (!refusing) {
          err << "quorvel-cli gps-forward: out of file descriptors: new connections wait until one is free\n";
        }
        refusing = true;
        // With a failure at 10.0 s the listener is left out until 11.0 s, and the first round
        // after that tries again.
        acceptFrom = clock.Now() + kAcceptPause;
      }
    }
    // Built anew each round, since readers come and go and their queues fill and empty.
    std::vector<platform::WaitFd> fds = outlet.readers->WaitFds();
    // Lets a signal end the wait early instead of after the whole round's pause.
    fds.push_back({signals::ReadFd(), false});
    // During the pause the listener must stay out of the set: still readable, it would end each
    // wait at once and the loop would spin.
    if (outlet.listener && clock.Now() >= acceptFrom) fds.push_back({outlet.listener->Fd(), false});
    platform::WaitForAny(fds, wait);
  }
}

// The options, checks and help of "gps-forward", added once the command line names it.
void DefineGpsForward(CLI::App* command, GpsForwardOptions& options) {
  AddDeviceOptions(*command, options.device);
  auto* pty = command->add_flag("--pty", options.pty,
                                "make a pseudo-terminal (raw) and write the frames to it; its path is the "
                                "first line of the output");
  command
      ->add_option("--link", options.link,
                   "with --pty: a symbolic link PATH to it, removed at the end; a stale one of ours is "
                   "replaced, anything else at PATH is refused")
      ->check(NonEmpty())
      ->needs(pty)
      ->option_text("PATH");
  auto* listen = command
                     ->add_option("--listen", options.listen,
                                  "serve the frames to any number of TCP clients on ADDRESS:PORT (numeric, "
                                  "e.g. 127.0.0.1:2947; port 0: any free one); the first line of the output "
                                  "is tcp://ADDRESS:PORT")
                     ->check(kListenAddress)
                     ->option_text("ADDRESS:PORT");
  // This refuses both options together and the callback refuses neither, so exactly one outlet is
  // chosen.
  pty->excludes(listen);
  command->callback([pty, listen] {
    if (pty->count() == 0 && listen->count() == 0) throw CLI::RequiredError("--pty or --listen");
    // Asked only when --pty is given: a system without pseudo-terminals can still use --listen.
    if (const std::string missing = platform::PseudoTerminal::Unavailable();
        pty->count() > 0 && !missing.empty()) {
      throw CLI::ValidationError("--pty", missing);
    }
  });
  command->footer(
      "Opens the device as the configuration window does (so that its receiver sends NAV-PVT, NAV-SVINFO\n"
      "and NAV-CLOCK), asks the receiver for NAV-TIMEGPS too (gpsd dates its satellite view by its GPS\n"
      "week; off again at the end), and writes every complete UBX frame with a valid checksum, unchanged\n"
      "and in order; other bytes are not forwarded. Passes the clock drift to the device as the window\n"
      "does, waits for the device when it is unplugged, and ends on SIGINT or SIGTERM as the window's\n"
      "close does. What the readers write (gpsd's configuration messages) is read and thrown away, never\n"
      "sent to the device.\n"
      "Then: gpsd -N -n tcp://127.0.0.1:PORT, or gpsd -N -n /dev/pts/N (gpsd gives chrony no time from a\n"
      "pseudo-terminal: use --listen for a time server)");
}

}  // namespace

void AddGpsForwardCommand(CLI::App& app, CommandList& commands) {
  // Shared by both callbacks below, because the parser writes into these options after this
  // function has returned and run reads them later still.
  const auto shared = std::make_shared<GpsForwardOptions>();
  CLI::App* command = app.add_subcommand(
      "gps-forward", "Forward the device's GPS receiver to a pseudo-terminal or TCP clients, e.g. for gpsd");
  commands.push_back(
      {.parser = command,
       .define = [command, shared] { DefineGpsForward(command, *shared); },
       .run = [shared](const Streams& streams) { return RunGpsForward(*shared, streams.out, streams.err); }});
}

int RunGpsForward(const GpsForwardOptions& options, std::ostream& out, std::ostream& err) {
  // Bad usage before anything is made.
  Reply reply(options.device.json, out, err);
  if (const std::string problem = UsageProblem(options.device); !problem.empty()) {
    return reply.Fail(Failure::Usage, problem);
  }
  // Installed before the outlet and the device exist, so that a signal from then on goes through
  // Forward and the closing below.
  if (!signals::Install()) {
    err << "quorvel-cli gps-forward: cannot set up the handling of termination signals\n";
    return kExitFailed;
  }
  // Outlives the block on purpose: its end closes the device and the outlet, which must be done
  // before EndBySignal ends the process.
  int signal = 0;
  {
    // The outlet first: a port in use or a path in the way stops the command
    // before it touches the device. Destroyed last: the device is closed
    // first, then the readers, then the link removed.
    Reply forwarding(options.device.json, out, err, "quorvel-cli gps-forward");
    const std::unique_ptr<Outlet> outlet = MakeOutlet(options, forwarding);
    if (!outlet) return forwarding.Status();
    const std::unique_ptr<OpenDevice> device = OpenDevice::Open(options.device, reply);
    if (!device) return reply.Status();
    // Printed once both the outlet and the device are open. endl flushes it, so a program reading
    // through a pipe gets the line now and not when a buffer fills.
    out << (options.device.json ? JsonLine(Ok(outlet->where)) : outlet->line) << std::endl;
    signal = Forward(*device, *outlet, err);
  }
  signals::EndBySignal(signal);
}

}  // namespace cli
