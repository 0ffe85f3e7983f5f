// The two service actions: Force Bootloader Mode and Set S/N.
#include "core/updater/reports.h"
#include "core/updater/session.h"

namespace core::updater {

using namespace std::chrono_literals;

Start UpdaterSession::StartForceBootloader() {
  if (Running() || m_view.locked) return Start::Busy;
  if (!ChoiceHolds()) return Start::NotConnected;
  return Begin(ForceBootloader());
}

Steps UpdaterSession::ForceBootloader() {
  m_view.locked = true;
  m_view.problem.clear();
  m_outcome = Outcome::None;
  co_yield SwitchToBootloader(100ms);
  m_view.locked = false;
  if (m_outcome == Outcome::None && m_link.Connected()) m_outcome = Outcome::Succeeded;
}

Start UpdaterSession::StartSetSerialNumber(std::string text) {
  if (Running() || m_view.locked) return Start::Busy;
  if (!ChoiceHolds()) return Start::NotConnected;
  if (!SerialNumberReport(text, m_link.FeatureReportByteLength)) return Start::Refused;
  return Begin(SetSerialNumber(std::move(text)));
}

Steps UpdaterSession::SetSerialNumber(std::string text) {
  m_view.locked = true;
  m_outcome = Outcome::None;
  m_serialNumber = SerialNumberResult{text.substr(0, kSerialNumberLength), false, std::nullopt};
  if (auto report = SerialNumberReport(text, m_link.FeatureReportByteLength)) {
    m_serialNumber.delivered = m_link.Send(*report);
  }
  co_yield 1000ms;
  m_lastSerialRead.reset();
  if (!m_cancel) co_yield ShowDeviceDetails();
  m_view.locked = false;
  m_serialNumber.readBack = m_lastSerialRead;
  // The searches after this one look for the device under its new serial number.
  if (m_lastSerialRead) m_link.Follow(*m_lastSerialRead);
  const bool taken = m_serialNumber.delivered && m_serialNumber.readBack == m_serialNumber.sent;
  m_outcome = taken ? Outcome::Succeeded : Outcome::Failed;
}

}  // namespace core::updater
