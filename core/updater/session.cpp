#include "core/updater/session.h"

#include "core/updater/reports.h"
#include "hid/latin1.h"

namespace core::updater {

using namespace std::chrono_literals;

UpdaterSession::UpdaterSession(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> serial)
    : m_link(bus, std::move(serial)), m_clock(clock) {}

Start UpdaterSession::Begin(Steps flow) {
  m_flow = std::move(flow);
  return Start::Started;
}

std::optional<std::chrono::milliseconds> UpdaterSession::Step() {
  if (!m_flow.Resume()) {
    m_flow = Steps();
    return std::nullopt;
  }
  return m_flow.Pause();
}

Start UpdaterSession::StartLoad() {
  if (Running()) return Start::Busy;
  return Begin(Load(false));
}

Start UpdaterSession::StartSearch() {
  if (Running()) return Start::Busy;
  m_link.Close();
  return Begin(Load(true));
}

Steps UpdaterSession::Load(bool asked) {
  m_view.locked = true;
  m_link.FindTheHid();
  ShowChoice(asked);
  co_yield ShowDeviceDetails();
  m_view.locked = false;
}

void UpdaterSession::ShowChoice(bool asked) {
  const std::string attached = link::DescribeAttached(m_link.Attached());
  switch (m_link.LastChoice()) {
    case link::Choice::One:
      if (m_link.Connected()) {
        if (asked) {
          m_view.button = kIdleCaption;
          m_view.problem.clear();
        }
      } else {
        m_view.button = "Device cannot be opened";
        m_view.problem =
            "The device " + attached +
            " is attached but could not be opened: check the udev rule, then unplug and replug it.";
      }
      return;
    case link::Choice::Several:
      m_view.button = "Several devices attached";
      m_view.problem = "Several devices are attached: " + attached +
                       ". Unplug all but the one to update and try again, or update one with quorvel-cli "
                       "update --serial SERIAL.";
      return;
    case link::Choice::NoSuchSerial:
      m_view.button = "Device not found";
      m_view.problem = "No device with serial number " + m_link.RequestedSerial().value_or("") +
                       " is attached; attached: " + attached + ".";
      return;
    case link::Choice::None:
      if (asked) {
        m_view.button = "No device found";
        m_view.problem =
            "No device is attached in application or bootloader mode: check the cable and the udev rule, "
            "then try again.";
      }
      return;
  }
}

bool UpdaterSession::ChoiceHolds() {
  if (!m_link.Connected()) return false;
  if (!m_link.OthersAttached()) return true;
  // Another device since the choice: which one the user means is no longer known.
  m_link.Close();
  m_view.captions = Captions{};
  return false;
}

Steps UpdaterSession::ShowDeviceDetails() {
  Captions& c = m_view.captions;
  if (!m_link.Connected()) {
    c = Captions{};
    co_return;
  }
  // A read that fails leaves its caption as it was.
  // The device's strings are Latin-1; the view's text is UTF-8.
  if (auto manufacturer = m_link.ReadManufacturerString()) {
    c.manufacturer = " " + hid::Utf8FromLatin1(*manufacturer);
    c.version = VersionCaption(m_link.Attributes.releaseNumber);
  }
  co_yield 100ms;
  if (auto product = m_link.ReadProductString()) c.product = " " + hid::Utf8FromLatin1(*product);
  co_yield 100ms;
  m_lastSerialRead = m_link.ReadSerialNumberString();
  if (m_lastSerialRead) c.serialNumber = " " + hid::Utf8FromLatin1(*m_lastSerialRead);
}

Steps UpdaterSession::SearchRound(std::chrono::milliseconds pause, Wanted wanted) {
  co_yield pause;
  if (m_cancel) co_return;
  m_link.FindAgain(wanted);
  co_yield ShowDeviceDetails();
}

void UpdaterSession::Fail(std::string caption, std::string problem) {
  m_view.button = std::move(caption);
  m_view.problem = std::move(problem);
  m_outcome = Outcome::Failed;
}

void UpdaterSession::Cancelled(const std::string& during) {
  m_link.Close();
  m_view.problem = "Closed while " + during + "; the link to the device is closed.";
  m_outcome = Outcome::Cancelled;
}

bool UpdaterSession::Expired(std::chrono::microseconds since, std::chrono::seconds limit) const {
  return m_clock.Now() - since >= limit;
}

}  // namespace core::updater
