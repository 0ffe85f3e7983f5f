/*
 * Keeps a session open on each served device and its latest readings ready as metrics. Round
 * drives it: about once a second it lists the bus through Scan, which passes new serial numbers to
 * Add, then it runs RoundOf for the members that are due and drops those gone too long. Its result
 * tells the caller how long to wait before calling again. Metrics copies the readings out between
 * rounds, and Close comes last, as it unloads the sessions but leaves the members in place.
 */
#include "cli/exporter/device_fleet.h"

#include <algorithm>
#include <cmath>

#include "cli/device_options.h"
#include "cli/terminal_text.h"
#include "core/planner/pll_fields.h"

namespace cli::exporter {
namespace {

void TakeSettings(DeviceMetrics& device, const core::session::DeviceState& state) {
  device.versionNumber = state.versionNumber;
  device.manufacturer = state.manufacturer;
  device.product = state.product;
  // Cleared first, so that a failed read or a zero divider leaves no frequency instead of an
  // outdated one.
  device.outputHz.reset();
  if (state.block) {
    const double hz = core::planner::DerivedOutputHz(state.block->pll);
    if (std::isfinite(hz)) device.outputHz = hz;
  }
}

const char* WhyNotOpened(core::link::FindOutcome outcome) {
  switch (outcome) {
    case core::link::FindOutcome::NoPermission:
      // Ends in "; " because Add puts kUdevHint right behind it, for this outcome only.
      return "no permission; ";
    case core::link::FindOutcome::NoDevice:
      return "it went before it could be opened";
    case core::link::FindOutcome::OpenFailed:
    case core::link::FindOutcome::Opened:
      break;
  }
  return "the open failed";
}

}  // namespace

DeviceFleet::DeviceFleet(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> only,
                         std::ostream& notes)
    : m_bus(bus), m_clock(clock), m_only(std::move(only)), m_notes(notes), m_scanner(bus, clock) {}

std::chrono::milliseconds DeviceFleet::Round() {
  std::chrono::microseconds now = m_clock.Now();
  if (now >= m_nextScan) {
    Scan(now);
    m_nextScan = now + kScanEvery;
  }
  for (auto it = m_members.begin(); it != m_members.end();) {
    Member& member = it->second;
    // Read again for each member, since the rounds of the devices before it may have taken time.
    now = m_clock.Now();
    if (member.due <= now) RoundOf(member, now);
    if (!member.metrics.up && now - member.lastSeen >= kGoneServed) {
      m_notes << "quorvel-cli exporter: device " << TerminalText(it->first) << " was gone for "
              << kGoneServed.count() << " minutes: it is no longer served\n";
      // Erasing destroys the member's rounds before its session, by their order in Member; the
      // rounds hold a reference to that session.
      it = m_members.erase(it);
    } else {
      ++it;
    }
  }
  now = m_clock.Now();
  std::chrono::microseconds next = m_nextScan;
  for (const auto& [serial, member] : m_members) next = std::min(next, member.due);
  // Rounded up so that the wait does not end before anything is due: 9400 microseconds become 10
  // ms, where 9 ms would cost an empty round. Something overdue gives 0.
  return std::chrono::ceil<std::chrono::milliseconds>(std::max(next - now, std::chrono::microseconds{0}));
}

void DeviceFleet::Scan(std::chrono::microseconds now) {
  const core::link::ScanResult scan = m_scanner.Scan();
  if (scan.serialLessPresent && !m_serialLessSaid) {
    m_notes
        << "quorvel-cli exporter: a device without a serial number is attached: it is not served, since its "
           "metrics could not be told from another's\n";
  }
  // Follows the scan, so the note comes once per appearance: it is said again after such a device
  // went and another came.
  m_serialLessSaid = scan.serialLessPresent;
  // A refused device is forgotten once it is no longer listed, so plugging it in again gets it a
  // new try. While it stays listed it is not tried again.
  std::erase_if(m_refused, [&](const std::string& serial) {
    return std::find(scan.serialNumbers.begin(), scan.serialNumbers.end(), serial) ==
           scan.serialNumbers.end();
  });
  for (const std::string& serial : scan.serialNumbers) {
    if (m_only && serial != *m_only) continue;
    // A member that is gone is still in m_members, so its return is left to its own DeviceRounds
    // and no second session is opened on it.
    if (m_members.contains(serial) || m_refused.contains(serial)) continue;
    Add(serial, now);
  }
}

void DeviceFleet::Add(const std::string& serial, std::chrono::microseconds now) {
  auto session = std::make_unique<core::session::DeviceSession>(m_bus, m_clock);
  session->Scan();
  const core::link::FindOutcome outcome = session->Open(serial);
  if (outcome != core::link::FindOutcome::Opened) {
    m_notes << "quorvel-cli exporter: device " << TerminalText(serial) << " cannot be opened ("
            << WhyNotOpened(outcome) << (outcome == core::link::FindOutcome::NoPermission ? kUdevHint : "")
            << "); it is not served\n";
    m_refused.insert(serial);
    return;
  }
  Member member;
  const auto state = session->ReadDeviceSettings();
  member.metrics.serial = serial;
  member.metrics.up = true;
  // A device whose settings could not be read is served all the same, as up but without an output
  // frequency.
  if (state) TakeSettings(member.metrics, *state);
  m_notes << "quorvel-cli exporter: serving device " << TerminalText(serial)
          << (state && state->block ? "" : ", but its settings could not be read") << "\n";
  // DeviceRounds needs an open session whose settings were read, so it is made only now. It refers
  // to the session object itself, which stays where it is when the unique_ptr is moved on the next
  // line.
  member.rounds = std::make_unique<DeviceRounds>(*session, serial, "exporter", m_notes);
  member.session = std::move(session);
  member.due = now;
  member.lastSeen = now;
  m_members.emplace(serial, std::move(member));
}

void DeviceFleet::RoundOf(Member& member, std::chrono::microseconds now) {
  const DeviceRounds::Round round = member.rounds->Next();
  // Counted from the start of the round, so a round that took longer than its wait is due again at
  // once.
  member.due = now + round.next;
  DeviceMetrics& device = member.metrics;
  if (!member.session->Connected()) {
    // Gone: only `up` is served, and every reading starts again once it is back.
    if (device.up) {
      // Done once, on the change from up to down. lastSeen is left alone, so the time until the
      // member is dropped runs from its last connected round.
      DeviceMetrics gone;
      gone.serial = device.serial;
      device = std::move(gone);
    }
    return;
  }
  device.up = true;
  member.lastSeen = now;
  if (round.settings) TakeSettings(device, *round.settings);
  if (round.read) device.Take(*round.read, [&] { device.fixAt = now; });
}

std::vector<DeviceMetrics> DeviceFleet::Metrics() const {
  std::vector<DeviceMetrics> metrics;
  metrics.reserve(m_members.size());
  // Copies, in the order of the serial numbers, so the caller may keep them while later rounds
  // change or erase members.
  for (const auto& [serial, member] : m_members) metrics.push_back(member.metrics);
  return metrics;
}

void DeviceFleet::Close() {
  for (auto& [serial, member] : m_members) member.session->Unload();
}

}  // namespace cli::exporter
