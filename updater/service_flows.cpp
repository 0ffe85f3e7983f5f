// The two service actions: Force Bootloader Mode and Set S/N.
#include "updater/reports.h"
#include "updater/session.h"

namespace updater {

Start UpdaterSession::StartForceBootloader() {
  // The lock is tested as well as Running() because it also stays set once an update has ended.
  if (Running() || m_view.locked) return Start::Busy;
  if (!m_link.Connected) return Start::NotConnected;
  return Begin(ForceBootloader());
}

Steps UpdaterSession::ForceBootloader() {
  m_view.locked = true;
  m_view.problem.clear();
  m_outcome = Outcome::None;
  // Taken before the send, so the limit also covers the send and the first 100 ms pause.
  const auto sent = m_clock.Now();
  m_link.Send(BootloaderSwitchReport(m_link.FeatureReportByteLength));
  m_link.Close();
  co_yield 100ms;
  m_link.Connected = m_link.FindTheHid(Wanted::Bootloader);
  while (!m_link.Connected) {
    // Tested before the time limit, so a close that arrives as the limit runs out ends as
    // Cancelled, not Failed.
    if (m_cancel) co_return Cancelled("waiting for the device to start its bootloader");
    if (Expired(sent, kBootloaderAppearLimit)) {
      m_view.locked = false;
      co_return Fail("Upgrade Firmware", "The device did not come back in bootloader mode within " +
                                             std::to_string(kBootloaderAppearLimit.count()) +
                                             " s. Check the cable and start quorvel again.");
    }
    co_yield SearchRound(100ms, Wanted::Bootloader);
  }
  m_view.locked = false;
  m_outcome = Outcome::Succeeded;
}

Start UpdaterSession::StartSetSerialNumber(std::string text) {
  if (Running() || m_view.locked) return Start::Busy;
  if (!m_link.Connected) return Start::NotConnected;
  // The report is built here only to test the text; the flow builds it again to send it.
  if (!SerialNumberReport(text, m_link.FeatureReportByteLength)) return Start::Refused;
  return Begin(SetSerialNumber(std::move(text)));
}

Steps UpdaterSession::SetSerialNumber(std::string text) {
  m_view.locked = true;
  m_outcome = Outcome::None;
  if (auto report = SerialNumberReport(text, m_link.FeatureReportByteLength)) m_link.Send(*report);
  co_yield 1000ms;
  // A cancel during the pause skips the reads and their two further 100 ms pauses.
  if (!m_cancel) co_yield ShowDeviceDetails();
  m_view.locked = false;
  m_outcome = Outcome::Succeeded;
}

}  // namespace updater
