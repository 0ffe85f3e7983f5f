/*
 * Holds one flow at a time in m_flow and advances it pause by pause. A Start method passes a
 * coroutine to Begin; the caller then repeats Step, waiting the returned time in between, until it
 * gets nullopt. The flows share the link and leave their results in m_view and m_outcome.
 */
#include "updater/session.h"

#include "updater/reports.h"

namespace updater {

using namespace std::chrono_literals;

UpdaterSession::UpdaterSession(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> serial)
    : m_link(bus, std::move(serial)), m_clock(clock) {}

Start UpdaterSession::Begin(Steps flow) {
  m_flow = std::move(flow);
  return Start::Started;
}

std::optional<std::chrono::milliseconds> UpdaterSession::Step() {
  if (!m_flow.Resume()) {
    // The ended flow is dropped before nullopt goes out, so the caller can start the next one at
    // once.
    m_flow = Steps();
    return std::nullopt;
  }
  return m_flow.Pause();
}

Start UpdaterSession::StartLoad() {
  if (Running()) return Start::Busy;
  return Begin(Load());
}

Steps UpdaterSession::Load() {
  m_view.locked = true;
  m_link.Connected = m_link.FindTheHid();
  co_yield ShowDeviceDetails();
  m_view.locked = false;
}

Steps UpdaterSession::ShowDeviceDetails() {
  Captions& c = m_view.captions;
  if (!m_link.Connected) {
    c = Captions{};
    co_return;
  }
  // A read that fails leaves its caption as it was.
  if (auto manufacturer = m_link.ReadManufacturerString()) {
    c.manufacturer = " " + *manufacturer;
    // The release number needs no read of its own, but it is shown only when the manufacturer read
    // succeeds.
    c.version = VersionCaption(m_link.Attributes.releaseNumber);
  }
  co_yield 100ms;
  if (auto product = m_link.ReadProductString()) c.product = " " + *product;
  co_yield 100ms;
  if (auto serial = m_link.ReadSerialNumberString()) c.serialNumber = " " + *serial;
}

Steps UpdaterSession::SearchRound(std::chrono::milliseconds pause, Wanted wanted) {
  co_yield pause;
  // No search after a cancel: Connected keeps its value and the waiting flow handles the flag
  // itself.
  if (m_cancel) co_return;
  m_link.Connected = m_link.FindTheHid(wanted);
  co_yield ShowDeviceDetails();
}

void UpdaterSession::Fail(std::string caption, std::string problem) {
  m_view.button = std::move(caption);
  m_view.problem = std::move(problem);
  m_outcome = Outcome::Failed;
}

void UpdaterSession::Cancelled(const std::string& during) {
  m_link.Close();
  m_link.Connected = false;
  m_view.problem = "Closed while " + during + "; the link to the device is closed.";
  m_outcome = Outcome::Cancelled;
}

bool UpdaterSession::Expired(std::chrono::microseconds since, std::chrono::seconds limit) const {
  // Reaching the limit counts as expired: with 60 s, exactly 60,000,000 µs is already too late.
  return m_clock.Now() - since >= limit;
}

}  // namespace updater
