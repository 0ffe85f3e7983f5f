#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/updater/firmware_image.h"
#include "core/updater/steps.h"
#include "core/updater/updater_link.h"
#include "hid/bus.h"
#include "platform/clock.h"

namespace core::updater {

// How long the flows wait for the device to re-enumerate.
inline constexpr std::chrono::seconds kBootloaderAppearLimit{60};
inline constexpr std::chrono::seconds kReturnAfterTransferLimit{120};

// The caption of btnUpgradeFW when no flow has anything to say.
inline constexpr const char* kIdleCaption = "Upgrade Firmware";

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
// every step. Its text is UTF-8 (device strings converted from Latin-1).
struct ViewState {
  Captions captions;
  std::string button = kIdleCaption;  // caption of btnUpgradeFW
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

// The result of asking for an action. NotConnected: no device is open, or
// other devices were attached since it was chosen (the link is then closed
// and the captions blank): a new StartSearch() chooses again.
enum class Start { Started, NotConnected, Busy, Refused };

// How a front end names its own next step in the flows' failure messages.
struct NextSteps {
  std::string runAgain = "Run the update again.";  // a sentence that ends a failure's message
  std::string lookAgain = "start quorvel again";   // to see the firmware the device runs
};

// What the last serial-number flow saw.
struct SerialNumberResult {
  std::string sent;                     // the six characters sent
  bool delivered = false;               // the device took the report
  std::optional<std::string> readBack;  // the serial number read back after it; none when the read failed
};

// The updater's state and its flows: start-up, the update, the bootloader
// switch and the serial number. Without Qt: the window and quorvel-cli drive
// the same flows step by step.
class UpdaterSession {
 public:
  UpdaterSession(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> serial = std::nullopt);

  // The load handler's search and ShowDeviceDetails.
  Start StartLoad();
  // The same search at the user's request (a click with no device open):
  // the button then says why nothing was opened.
  Start StartSearch();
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
  const SerialNumberResult& LastSerialNumber() const { return m_serialNumber; }
  void SetNextSteps(NextSteps steps) { m_next = std::move(steps); }

 private:
  Start Begin(Steps flow);
  // A flow can start on the open device: false (NotConnected) when none is,
  // or when others were attached since it was chosen.
  bool ChoiceHolds();
  // Says on the button why the start-up search opened nothing.
  void ShowChoice(bool asked);
  Steps Load(bool asked);
  Steps Upgrade(FirmwareImage image);
  // The update's three parts; each that fails sets the outcome, and the next
  // runs only while there is none.
  Steps UpgradeSteps(FirmwareImage image);
  // Switches to the bootloader (unless the device runs it already) and opens
  // it again; sends the pre-transfer report when its status asks for one.
  Steps ReachBootloader();
  // The manufacturer check, then the image's records, one per step.
  Steps SendRecords(const FirmwareImage& image);
  // Waits for the device to come back after the transfer of `records` records.
  Steps AwaitReturn(std::size_t records);
  Steps ForceBootloader();
  Steps SetSerialNumber(std::string text);
  Steps ShowDeviceDetails();
  // Sends the switch report and waits for the bootloader (kBootloaderAppearLimit);
  // on failure the link stays closed and the outcome says why.
  Steps SwitchToBootloader(std::chrono::milliseconds round);
  // One round of a wait for the followed device: the pause, the search and the details.
  Steps SearchRound(std::chrono::milliseconds pause, Wanted wanted);
  // The wait for the bootloader ends without a device: one without a serial
  // number appeared beside others.
  void CannotTellTheBootloader();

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
  NextSteps m_next;
  SerialNumberResult m_serialNumber;
  std::optional<std::string> m_lastSerialRead;  // by the last ShowDeviceDetails
  Steps m_flow;
};

}  // namespace core::updater
