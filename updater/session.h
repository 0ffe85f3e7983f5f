#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "hid/bus.h"
#include "platform/clock.h"
#include "updater/firmware_image.h"
#include "updater/steps.h"
#include "updater/updater_link.h"

namespace updater {

// How long the flows wait for the device to re-enumerate.
inline constexpr std::chrono::seconds kBootloaderAppearLimit{60};
inline constexpr std::chrono::seconds kReturnAfterTransferLimit{120};

// The captions of Frame1, as ShowDeviceDetails fills them.
struct Captions {
  std::string manufacturer;
  std::string product;
  std::string version = " ";
  std::string serialNumber;
};

enum class Phase {
  Idle,
  Switching,             // the switch report is out; waiting for the bootloader
  WaitingForBootloader,  // the link was closed; searching for the bootloader again
  Transfer,              // counting, the manufacturer check, the records
  Finishing,             // waiting for the device to come back
  Done,                  // the update ended
};

enum class Outcome { None, Succeeded, Failed, Cancelled };

// What the window shows; the logic keeps it and the window renders it after
// every step.
struct ViewState {
  Captions captions;
  std::string button = "Upgrade Firmware";  // caption of btnUpgradeFW
  bool barVisible = false;
  double barFraction = 0.0;  // of ProgressFullWidth
  // The last problem, a whole sentence with what to do; empty when none.
  std::string problem;
  // A flow runs, or an update has ended: the buttons and SN take no input.
  bool locked = false;
  Phase phase = Phase::Idle;
  std::uint32_t recordsSent = 0;
  std::uint32_t recordTotal = 0;
};

// The result of asking for an action.
enum class Start { Started, NotConnected, Busy, Refused };

// The updater's state and its flows: start-up, the update, the bootloader
// switch and the serial number. Without Qt: the window and quorvel-cli drive
// the same flows step by step.
class UpdaterSession {
 public:
  UpdaterSession(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> serial = std::nullopt);

  // The load handler's search and ShowDeviceDetails.
  Start StartLoad();
  // The update with an image that was checked sendable (Refused otherwise,
  // with the reason in View().problem and nothing sent).
  Start StartUpgrade(FirmwareImage image);
  Start StartForceBootloader();
  // Refused (nothing sent) when the text fails the serial-number rule.
  Start StartSetSerialNumber(std::string text);

  // Runs the flow to its next pause; the pause before the next step, or
  // nullopt once the flow has ended.
  std::optional<std::chrono::milliseconds> Step();
  bool Running() const { return m_flow.Active(); }

  // The user wants out (window closed, SIGTERM): a wait ends at its next
  // round, closes the link and says so; the record transfer runs to its end first.
  void RequestCancel() { m_cancel = true; }
  bool CancelRequested() const { return m_cancel; }

  const ViewState& View() const { return m_view; }
  Outcome LastOutcome() const { return m_outcome; }
  // 0 unless the last update failed, was cancelled or could not start.
  int ExitStatus() const { return m_updateFailed ? 1 : 0; }
  UpdaterLink& Link() { return m_link; }

 private:
  Start Begin(Steps flow);
  Steps Load();
  Steps Upgrade(FirmwareImage image);
  Steps ForceBootloader();
  Steps SetSerialNumber(std::string text);
  Steps ShowDeviceDetails();
  // Sends the switch report and waits for the bootloader (kBootloaderAppearLimit);
  // on failure the link stays closed and the outcome says why.
  Steps SwitchToBootloader(std::chrono::milliseconds round);
  // One round of a wait for the device: the pause, the search and the details.
  Steps SearchRound(std::chrono::milliseconds pause, Wanted wanted);

  void Fail(std::string caption, std::string problem);
  // A wait ended by RequestCancel: the link is closed.
  void Cancelled(const std::string& during);
  bool Expired(std::chrono::microseconds since, std::chrono::seconds limit) const;

  UpdaterLink m_link;
  platform::Clock& m_clock;
  ViewState m_view;
  Outcome m_outcome = Outcome::None;
  bool m_updateFailed = false;
  bool m_cancel = false;
  Steps m_flow;
};

}  // namespace updater
