/*
 * Implements three subcommands that open one device, run one updater flow on it and report the
 * outcome. Registration stores two callbacks per command: one declares its options, the other
 * checks them and calls the matching Run function. That function validates its own input, connects
 * through Run, starts a flow on the session, drives it with RunFlow and ends in Report or Finish.
 * Both endings save the backend's state before a caught signal is allowed to end the process, so
 * every path that has opened the backend must go through them.
 */
#include "cli/updater_commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/device_options.h"
#include "cli/option_checks.h"
#include "cli/plan_command.h"
#include "cli/progress_printer.h"
#include "cli/reply.h"
#include "cli/terminal_text.h"
#include "core/updater/reports.h"
#include "core/updater/session.h"
#include "hid/latin1.h"
#include "platform/program_file.h"
#include "platform/termination_signals.h"
#include "platform/utf8_path.h"

namespace cli {
namespace {

using core::updater::Outcome;
using core::updater::Start;

// SIGINT, SIGTERM and SIGHUP end a running flow as the window's close does
// (a record transfer runs to its end); the command then ends by the signal,
// once the state file is written.
int g_signal = 0;

// Drives the session's flow on the real clock to its end.
template <typename OnStep>
void RunFlow(core::updater::UpdaterSession& session, platform::Clock& clock, OnStep onStep) {
  // Installed before the first step, so that a signal during the flow is recorded for the loop to
  // pick up.
  platform::termination_signals::Install();
  while (auto pause = session.Step()) {
    // The first signal caught is kept for the rest of the process. A later flow therefore asks for
    // cancellation right after its first step.
    if (g_signal == 0) g_signal = platform::termination_signals::Caught();
    // Cancelling is only a request: the loop goes on until Step returns no pause, which leaves the
    // session to finish what it must.
    if (g_signal != 0) session.RequestCancel();
    onStep(session.View());
    clock.Sleep(*pause);
  }
  // The loop body does not run for the step that ends the flow, so the final view is handed over
  // here.
  onStep(session.View());
}

// "quorvel.bin" beside the running program.
std::string DefaultImage() {
  // With the error code, current_path does not throw; on failure it gives an empty path, and the
  // image name is then relative to the working directory.
  std::error_code ec;
  const auto self = platform::ProgramFile();
  return platform::Utf8Text((self ? self->parent_path() : std::filesystem::current_path(ec)) / "quorvel.bin");
}

// The flows' next steps in this program's own commands.
core::updater::NextSteps NextSteps(const std::optional<std::string>& serial) {
  // For a followed serial SIM001 the first text reads "Run quorvel-cli update --serial SIM001
  // again."; without a serial the option is left out.
  const std::string device = serial ? " --serial " + hid::Utf8FromLatin1(*serial) : std::string();
  return {"Run quorvel-cli update" + device + " again.", "run quorvel-cli show" + device};
}

// One device session: the bus, the start-up search and what a command prints at its end.
class Run {
 public:
  // Keeps references to the options and both streams, so these must outlive the object.
  Run(const DeviceOptions& options, std::ostream& out, std::ostream& err)
      : m_options(options), m_out(out), m_err(err), m_reply(options.json, out, err) {}

  // The bus and the start-up search; false (with the message printed) when
  // no device was opened: 2 when several are attached and none was named.
  bool Connect(int& status) {
    // On false, status already holds the exit status and the caller just returns it. On true,
    // status is untouched and Session() may be used.
    std::string error;
    m_devices = MakeDevices(m_options, m_clock, m_err, error);
    if (!m_devices) {
      // Nothing was created here, so there is no state to write and Finish is not needed.
      status = m_reply.Fail(MakeDevicesFailure(m_options), error);
      return false;
    }
    std::optional<std::string> serial;
    if (std::string problem; !DeviceSerial(m_options, serial, problem)) {
      // From here on the backend exists, so even a failure before any search goes through Finish.
      status = Finish(m_reply.Fail(Failure::NotAttached, problem));
      return false;
    }
    m_session = std::make_unique<core::updater::UpdaterSession>(m_devices->Bus(), m_clock, serial);
    m_session->StartLoad();
    // Runs the search to its end without showing progress; whether it worked is read from the link
    // afterwards.
    RunFlow(*m_session, m_clock, [](const core::updater::ViewState&) {});
    auto& link = m_session->Link();
    if (link.Connected()) {
      // Set only once connected, because the suggested commands name the serial number the link
      // has settled on.
      m_session->SetNextSteps(NextSteps(link.FollowedSerial()));
      return true;
    }
    const std::string attached = core::link::DescribeAttached(link.Attached());
    // No connection was made, so the choice tells why, and each case prints one message and sets
    // the status that Finish then receives.
    switch (link.LastChoice()) {
      case core::link::Choice::Several:
        status = m_reply.Fail(Failure::SeveralDevices,
                              "several devices are attached; choose one with --serial: " + attached);
        break;
      // The requested serial is dereferenced, so this choice must only arise when --serial was
      // given.
      case core::link::Choice::NoSuchSerial:
        status = m_reply.Fail(Failure::NotAttached, "no device with serial number " + *m_options.serial +
                                                        " is attached; attached: " + attached);
        break;
      // One device was picked, yet the link is not connected, which leaves opening it as the step
      // that failed.
      case core::link::Choice::One:
        status = m_reply.Fail(Failure::DeviceFailed,
                              "device " + attached + " is attached but could not be opened: " + kUdevHint);
        break;
      case core::link::Choice::None:
        status = m_reply.Fail(
            Failure::NoDevice,
            "no device found in application or bootloader mode; check the cable and the udev rule");
        break;
    }
    status = Finish(status);
    return false;
  }

  // Valid only after Connect has created the session; before that the pointer is null.
  core::updater::UpdaterSession& Session() { return *m_session; }
  platform::Clock& Clock() { return m_clock; }

  // Prints the result, writes the simulation state, returns the status.
  int Finish(int status) {
    std::string error;
    if (m_devices && !m_devices->End(error)) {
      const int failed = m_reply.Fail(Failure::StateNotSaved, error);
      // An earlier failure keeps its own status: a failed update whose state also cannot be saved
      // prints both messages but returns the update's status.
      if (status == kExitOk) status = failed;
    }
    // Comes after End, since ending the process by the signal first would lose the state.
    if (g_signal != 0) platform::termination_signals::EndBySignal(g_signal);
    return status;
  }

  // The result: a success with `text`, or the failure `failure` with `text`.
  int Report(std::optional<Failure> failure, const std::string& text) {
    const auto& captions = m_session->View().captions;
    if (m_options.json) {
      // The captions carry a leading space for the window, which Trimmed removes. The version
      // appears under two keys with the same value.
      nlohmann::json result{
          {"event", "result"},
          {"ok", !failure},
          {"message", text},
          {"serial", Trimmed(captions.serialNumber)},
          {"version", Trimmed(captions.version)},
          {"firmware", Trimmed(captions.version)},
          {"mode",
           m_session->Link().Mode() == core::link::DeviceMode::Bootloader ? "bootloader" : "application"}};
      // Only failures carry this object, so its presence agrees with "ok" being false.
      if (failure) result["error"] = {{"kind", FailureName(*failure)}, {"message", text}};
      m_out << JsonLine(result) << '\n';
    } else if (!failure) {
      m_out << TerminalSafe(text) << '\n';
    }
    // A failure goes to the error stream in both formats; without JSON this is the sole place it
    // is printed.
    if (failure) m_err << "quorvel-cli: " << TerminalSafe(text) << '\n';
    return Finish(failure ? ExitStatusOf(*failure) : kExitOk);
  }

 private:
  const DeviceOptions& m_options;
  std::ostream& m_out;
  std::ostream& m_err;
  Reply m_reply;
  // Members are destroyed in reverse order, so the session goes before the bus and clock it was
  // given. Keep it declared after them.
  platform::SteadyClock m_clock;
  std::unique_ptr<backend::DeviceBackend> m_devices;
  std::unique_ptr<core::updater::UpdaterSession> m_session;
};

// The options of an updater command: the device options and each command's own.
struct UpdaterOptions {
  DeviceOptions device;
  std::string image;         // update
  std::string serialNumber;  // set-serial
};

// Sends an image and reports the version found afterwards. Progress and the result share one
// stream, so the order of printing matters.
int RunUpdate(const UpdaterOptions& options, std::ostream& out, std::ostream& err) {
  // The image first: a file that cannot be sent touches no device.
  const auto image = core::updater::LoadFirmwareImage(
      platform::PathFromUtf8(options.image.empty() ? DefaultImage() : options.image));
  if (!image.Sendable())
    return Reply(options.device.json, out, err).Fail(Failure::BadImage, core::updater::DescribeImage(image));
  // Created only after the image has passed, since Connect is what reaches for devices.
  Run run(options.device, out, err);
  int status = kExitOk;
  if (!run.Connect(status)) return status;
  // A bar needs the real standard output on a terminal; another stream passed in gets plain lines
  // even when a terminal is attached. JSON takes precedence over both.
  const bool terminal = &out == &std::cout && isatty(STDOUT_FILENO) == 1;
  ProgressPrinter printer(out, options.device.json ? ProgressStyle::Json
                               : terminal          ? ProgressStyle::Bar
                                                   : ProgressStyle::Lines);
  // The session can still turn the image down. No flow is running then, so its problem text is
  // reported without driving one.
  if (run.Session().StartUpgrade(image) != Start::Started) {
    return run.Report(Failure::BadImage, run.Session().View().problem);
  }
  RunFlow(run.Session(), run.Clock(),
          [&printer](const core::updater::ViewState& view) { printer.Show(view); });
  // Closes the progress output before Report writes the result to the same stream.
  printer.Finish();
  const auto& view = run.Session().View();
  if (run.Session().LastOutcome() == Outcome::Succeeded) {
    // No space before the version, because the caption brings its own: " 1.18" gives "firmware
    // 1.18.".
    return run.Report(std::nullopt, "Updated: the device runs firmware" + view.captions.version + ".");
  }
  return run.Report(Failure::DeviceFailed, view.problem);
}

// Takes no options of its own, so it goes straight to connecting. Success is judged by the
// session's outcome once the flow has ended.
int RunBootloader(const UpdaterOptions& options, std::ostream& out, std::ostream& err) {
  Run run(options.device, out, err);
  int status = kExitOk;
  if (!run.Connect(status)) return status;
  run.Session().StartForceBootloader();
  RunFlow(run.Session(), run.Clock(), [](const core::updater::ViewState&) {});
  if (run.Session().LastOutcome() == Outcome::Succeeded) {
    return run.Report(std::nullopt, "The device is in bootloader mode.");
  }
  return run.Report(Failure::DeviceFailed, run.Session().View().problem);
}

// Writes a serial number and believes it only after reading it back. Delivery, read-back and
// comparison are tested in that order, each with its own message.
int RunSetSerial(const UpdaterOptions& options, std::ostream& out, std::ostream& err) {
  if (const std::string problem = core::updater::SerialNumberProblem(options.serialNumber);
      !problem.empty()) {
    // Refused before Run exists, so no device is searched for and there is nothing to finish.
    return Reply(options.device.json, out, err)
        .Fail(Failure::Usage, "set-serial " + options.serialNumber + ": " + problem);
  }
  if (options.serialNumber.size() > core::updater::kSerialNumberLength) {
    // Too long is a warning, not a failure: SIM0012 announces that only SIM001 is sent, and the
    // command carries on.
    err << "quorvel-cli: set-serial: a serial number has six characters; only "
        << options.serialNumber.substr(0, core::updater::kSerialNumberLength) << " is sent\n";
  }
  Run run(options.device, out, err);
  int status = kExitOk;
  if (!run.Connect(status)) return status;
  run.Session().StartSetSerialNumber(options.serialNumber);
  RunFlow(run.Session(), run.Clock(), [](const core::updater::ViewState&) {});
  const core::updater::SerialNumberResult& result = run.Session().LastSerialNumber();
  if (!result.delivered) {
    return run.Report(Failure::DeviceFailed, "The device refused the serial-number report for " +
                                                 result.sent + "; its serial number could not be set.");
  }
  // Must precede the comparison, which dereferences the optional. Not knowing the result is kept
  // apart from a device that answers with another number.
  if (!result.readBack) {
    return run.Report(Failure::ReadFailed,
                      "The serial-number report for " + result.sent +
                          " was sent, but the device's serial number could not be read back, so the new "
                          "serial number could not be checked.");
  }
  // Compared with what was sent, not with the option, which may be longer than the device's
  // number.
  if (*result.readBack == result.sent) {
    return run.Report(std::nullopt, "The device's serial number is now " + result.sent + ".");
  }
  return run.Report(Failure::DeviceFailed, "The serial-number report for " + result.sent +
                                               " was sent, but the device still reports the serial number " +
                                               *result.readBack + ".");
}

// An updater command on options of its own: the device options besides what
// `define` adds; their problems are bad usage before anything is touched.
void AddUpdaterCommand(CommandList& commands, CLI::App* parser,
                       const std::shared_ptr<UpdaterOptions>& options, std::function<void()> define,
                       int (*run)(const UpdaterOptions&, std::ostream&, std::ostream&)) {
  // Both callbacks hold the options by shared pointer. The parser writes into them when it reads
  // the command line, so they must stay at one address until the command runs.
  commands.push_back(
      {.parser = parser,
       .define =
           [parser, options, define = std::move(define)] {
             // May be empty, as for bootloader; calling an empty std::function would throw.
             if (define) define();
             AddDeviceOptions(*parser, options->device);
           },
       .run =
           [options, run](const Streams& streams) {
             // Checked when the command runs, since the options have no parsed values when they
             // are defined.
             if (const std::string problem = UsageProblem(options->device); !problem.empty()) {
               return Reply(options->device.json, streams.out, streams.err).Fail(Failure::Usage, problem);
             }
             return run(*options, streams.out, streams.err);
           }});
}

}  // namespace

void AddUpdateCommand(CLI::App& app, CommandList& commands) {
  // One object serves both the option bindings and the run callback; two would leave the command
  // reading defaults.
  const auto options = std::make_shared<UpdaterOptions>();
  CLI::App* update =
      app.add_subcommand("update", "Send a firmware image to the device (as the quorvel window does)");
  AddUpdaterCommand(
      commands, update, options,
      [update, options] {
        // RunUpdate takes an empty image as "not given" and uses the default, so an explicitly
        // empty value is refused while parsing.
        update
            ->add_option("--image", options->image,
                         "The firmware image (default: quorvel.bin beside quorvel-cli)")
            ->check(NonEmpty())
            ->option_text("FILE");
      },
      &RunUpdate);
}

void AddBootloaderCommand(CLI::App& app, CommandList& commands) {
  AddUpdaterCommand(
      commands,
      app.add_subcommand("bootloader", "Switch the device to its bootloader (Force Bootloader Mode)"),
      std::make_shared<UpdaterOptions>(), {}, &RunBootloader);
}

void AddSetSerialCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<UpdaterOptions>();
  CLI::App* setSerial =
      app.add_subcommand("set-serial", "Write a six-character serial number into the device");
  AddUpdaterCommand(
      commands, setSerial, options,
      [setSerial, options] {
        // The parser insists that the argument is present; its characters and length are judged
        // later in RunSetSerial.
        setSerial
            ->add_option("SN", options->serialNumber, "The new serial number: six printable ASCII characters")
            ->required()
            ->option_text("REQUIRED");
      },
      &RunSetSerial);
}

}  // namespace cli
