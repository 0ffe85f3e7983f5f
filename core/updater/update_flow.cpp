// The update: switch to the bootloader, send the image's records, wait for the
// device to come back.
#include "core/updater/reports.h"
#include "core/updater/session.h"

namespace core::updater {

using namespace std::chrono_literals;
namespace {

// The parameter type accepts only limits that convert to whole seconds without loss; a limit of
// 10s gives "10 s".
std::string Seconds(std::chrono::seconds limit) {
  return std::to_string(limit.count()) + " s";
}

}  // namespace

// The busy check comes first, so a second call cannot overwrite the texts and outcome of a running
// flow. The image is taken by value and moved into the coroutine, whose frame keeps it alive after
// this call returns.
Start UpdaterSession::StartUpgrade(FirmwareImage image) {
  if (Running() || m_view.locked) return Start::Busy;
  if (!ChoiceHolds()) return Start::NotConnected;
  if (!image.Sendable()) {
    // Nothing is switched or sent; the button stays usable for another try.
    m_view.button = "Cannot update: " + ShortImageProblem(image.problem);
    m_view.problem = DescribeImage(image);
    m_outcome = Outcome::Failed;
    m_updateFailed = true;
    return Start::Refused;
  }
  m_updateFailed = false;
  m_view.problem.clear();
  // Calling Upgrade only creates the flow. It starts suspended, so the lock and the failure mark
  // are set at the first Resume(), not here.
  return Begin(Upgrade(std::move(image)));
}

Steps UpdaterSession::SwitchToBootloader(std::chrono::milliseconds round) {
  const std::size_t length = m_link.FeatureReportByteLength;
  const Report report = BootloaderSwitchReport(length);
  if (report.empty()) {
    // Nothing was sent: the device runs as before and the link stays open.
    co_return Fail("Reports too short", "The device's feature report is " + std::to_string(length) +
                                            " bytes long, too short for the bootloader switch (" +
                                            std::to_string(kMinimumSwitchReportLength) +
                                            " bytes needed); nothing was sent.");
  }
  // Must come before the report goes out: the other bootloaders are noted while this device is
  // still open, so one that appears later can be told from those already there.
  m_link.NoteBusBeforeSwitch();
  const auto sent = m_clock.Now();
  m_link.Send(report);
  m_link.Close();
  co_yield 100ms;
  m_link.FindAgain(Wanted::Bootloader);
  while (!m_link.Connected()) {
    if (m_link.LastFound() == Found::CannotTell) co_return CannotTellTheBootloader();
    if (m_cancel) co_return Cancelled("waiting for the device to start its bootloader");
    if (Expired(sent, kBootloaderAppearLimit)) {
      co_return Fail("No bootloader found",
                     "The device did not come back in bootloader mode within " +
                         Seconds(kBootloaderAppearLimit) +
                         ". Check the cable; if it is in bootloader mode now: " + m_next.runAgain);
    }
    co_yield SearchRound(round, Wanted::Bootloader);
  }
}

void UpdaterSession::CannotTellTheBootloader() {
  m_link.Close();
  Fail("Bootloader cannot be told apart",
       "A device in bootloader mode without a serial number appeared beside other devices, so it cannot be "
       "told which one it is; no record was sent and the application firmware is untouched (unplugging "
       "and replugging the device brings it back). Unplug the other devices, then: " +
           m_next.runAgain);
}

Steps UpdaterSession::Upgrade(FirmwareImage image) {
  m_view.locked = true;
  m_updateFailed = true;  // until the device is back in application mode
  // A refused image or a failed try leaves Outcome::Failed behind; without this reset UpgradeSteps
  // would stop right after ReachBootloader.
  m_outcome = Outcome::None;
  co_yield UpgradeSteps(std::move(image));
  // Only the device's return in application mode ends the program; after a
  // failure the buttons take input again, for a retry.
  if (m_outcome == Outcome::Failed) m_view.locked = false;
}

// A co_return in an inner flow ends only that flow and carries no result, so m_outcome is read
// before the next stage starts. The image lives in this frame, which stays suspended while
// SendRecords reads it by reference.
Steps UpdaterSession::UpgradeSteps(FirmwareImage image) {
  co_yield ReachBootloader();
  if (m_outcome != Outcome::None) co_return;
  co_yield SendRecords(image);
  if (m_outcome != Outcome::None) co_return;
  co_yield AwaitReturn(image.records.size());
}

Steps UpdaterSession::ReachBootloader() {
  // Taken before the switch, so the time SwitchToBootloader uses counts against the same limit as
  // the reopening below.
  const auto clicked = m_clock.Now();
  const bool switched = m_link.Mode() == link::DeviceMode::Application;
  if (switched) {
    m_view.phase = Phase::Switching;
    m_view.button = "Switching to bootloader...";
    co_yield SwitchToBootloader(20ms);
    if (m_outcome != Outcome::None) co_return;
  } else {
    m_link.NoteBusBeforeSwitch();
  }

  m_view.phase = Phase::WaitingForBootloader;
  // Drops the handle opened so far, so the loop makes at least one search and the flow goes on
  // with a newly opened device.
  m_link.Close();
  while (!m_link.Connected()) {
    if (m_link.LastFound() == Found::CannotTell) co_return CannotTellTheBootloader();
    if (m_cancel) co_return Cancelled("waiting for the device in bootloader mode");
    if (Expired(clicked, kBootloaderAppearLimit)) {
      co_return Fail("No bootloader found",
                     "The device in bootloader mode could not be opened again within " +
                         Seconds(kBootloaderAppearLimit) + ". " + m_next.runAgain);
    }
    co_yield SearchRound(20ms, Wanted::Bootloader);
  }
  // The loop ends as soon as the device is open, without looking at m_cancel; a cancel made during
  // that last round is caught here, before anything is sent to the bootloader.
  if (m_cancel) co_return Cancelled("waiting for the device in bootloader mode");

  // Read again because opening a device sets it anew, and the bootloader's reports may differ in
  // length from the application's. A record fills bytes 1 to 40 behind byte 0, hence the 41.
  const std::size_t length = m_link.FeatureReportByteLength;
  if (length < kMinimumBootloaderReportLength) {
    m_link.Close();
    co_return Fail(
        "Bootloader reports too short",
        "The bootloader's feature report is " + std::to_string(length) +
            " bytes long, too short for a 40-byte record (41 bytes needed). Nothing was sent to it" +
            (switched ? ": the application firmware is still valid, and unplugging and replugging "
                        "the device brings it back."
                      : "; the device stays in bootloader mode."));
  }
  std::vector<std::uint8_t> status;
  // A failed read does not end the flow: the pre-transfer report is left out, and SendRecords
  // tests next whether the bootloader answers.
  if (m_link.Read(status) && NeedsPreTransfer(status)) m_link.Send(PreTransferReport(length));
}

// SendFlashData.
Steps UpdaterSession::SendRecords(const FirmwareImage& image) {
  const std::size_t length = m_link.FeatureReportByteLength;
  m_view.phase = Phase::Transfer;
  // One more than the image's records: with 100 records the total is 101, and recordsSent ends at
  // 100.
  m_view.recordTotal = image.RecordTotal();
  m_view.recordsSent = 0;
  co_yield 10ms;
  m_view.barVisible = true;
  m_view.barFraction = 0.0;
  if (!m_link.ReadManufacturerString()) {
    m_link.Close();
    co_return Fail(
        "Bootloader does not answer",
        "The bootloader did not answer before the transfer; no record was sent and the device stays "
        "in bootloader mode. " +
            m_next.runAgain);
  }
  m_view.button = "Updating firmware...";
  for (const FirmwareRecord& record : image.records) {
    // A close request waits for the end of the transfer: a device left
    // half-written is worse than a window that closes a moment later.
    if (!m_link.Send(FirmwareDataReport(record, length))) {
      m_view.barFraction = 0.0;
      m_link.Close();
      // recordsSent counts only the records taken, so the refused one is the next: after 2 taken,
      // the text names record 3.
      const std::string number = std::to_string(m_view.recordsSent + 1);
      co_return Fail(
          "Record " + number + " refused",
          "The bootloader refused record " + number + " of " + std::to_string(image.records.size()) +
              " (or the device was unplugged); the device stays in bootloader mode. " + m_next.runAgain);
    }
    ++m_view.recordsSent;
    m_view.barFraction = ProgressFraction(m_view.recordsSent, m_view.recordTotal);
    // Asks for no delay, but gives the event loop a turn after each record so that progress can be
    // shown.
    co_yield 0ms;
  }
}

Steps UpdaterSession::AwaitReturn(std::size_t records) {
  m_view.phase = Phase::Finishing;
  m_view.button = "Finishing...";
  m_view.barFraction = 0.0;
  const auto transferred = m_clock.Now();
  const std::string lost = "waiting for the device to come back after the transfer (all " +
                           std::to_string(records) + " records were taken); " + m_next.lookAgain +
                           " to see its firmware version";
  m_link.Close();
  // A device opened in these five rounds does not yet count as returned: the link is closed before
  // the next round and again after the last. A bootloader still listed just after the last record
  // is thus not taken for the result at once.
  for (int search = 0; search < 5; ++search) {
    if (search > 0) m_link.Close();
    co_yield SearchRound(100ms, Wanted::EitherMode);
    if (m_cancel) co_return Cancelled(lost);
  }
  m_link.Close();
  while (!m_link.Connected()) {
    if (m_cancel) co_return Cancelled(lost);
    if (Expired(transferred, kReturnAfterTransferLimit)) {
      co_return Fail("Device did not come back",
                     "The device did not come back within " + Seconds(kReturnAfterTransferLimit) +
                         " after the transfer. Unplug it and plug it in again, then " + m_next.lookAgain +
                         "; if it is in bootloader mode: " + m_next.runAgain);
    }
    co_yield SearchRound(100ms, Wanted::EitherMode);
  }
  m_view.phase = Phase::Done;
  // The search accepts either mode, so a device back in its bootloader ends the wait here as a
  // failure instead of running into the time limit.
  if (m_link.Mode() == link::DeviceMode::Bootloader) {
    co_return Fail(
        "Device still in bootloader",
        "The device came back in bootloader mode: the new firmware did not start. " + m_next.runAgain);
  }
  m_updateFailed = false;
  m_outcome = Outcome::Succeeded;
}

}  // namespace core::updater
