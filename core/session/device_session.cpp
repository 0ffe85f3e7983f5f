/*
 * Runs a session with one USB HID device: finds and opens it, reads its identity and settings, and
 * sends it commands. A scan and an open come first, then ReadDeviceSettings, which raises the flag
 * that nearly all senders wait for; Drop lowers it again. The setters share one path: Guard or
 * FrequencyGuard checks the session's flags, a payload is built, and Send hands it to the link and
 * turns the result into a status. The output and timecode states kept here decide whether Factory
 * enables the output and whether frequency writes are locked.
 */
#include "core/session/device_session.h"

#include "core/gps/ubx_messages.h"
#include "core/planner/number_format.h"
#include "core/planner/pll_payload.h"
#include "core/planner/presets.h"
#include "core/settings/fixed_lists.h"
#include "hid/device_identity.h"

namespace core::session {
namespace {

// Pauses between the device requests of the readback, ms.
constexpr int kStringPause = 5;
constexpr int kBeforeBlocksPause = 2;
constexpr int kBeforeSettingsPause = 5;

// Compares the fields as texts, not as numbers, and lists those that differ in the order of
// kPllLayout.
std::vector<planner::PllField> ChangedFields(const planner::PllFieldTexts& before,
                                             const planner::PllFieldTexts& after) {
  std::vector<planner::PllField> changed;
  for (const planner::PllSlot& slot : planner::kPllLayout) {
    if (planner::FieldOf(before, slot.field) != planner::FieldOf(after, slot.field))
      changed.push_back(slot.field);
  }
  return changed;
}

// The block's timecode settings as values. A zone byte that names no entry
// leaves the list's selection after its fill.
TimecodeChoice ChoiceOf(const settings::TimecodeBlock& timecode) {
  const int zoneEntry =
      settings::TimezoneEntryFromByte(timecode.timeZone).value_or(settings::kTimezoneSelectedAfterFill);
  // The lookups are dereferenced unchecked, so the entry numbers passed in must be ones the fixed
  // lists hold.
  return {timecode.on, *settings::FrameRateAt(settings::FramerateEntryFromBits(timecode.frameRateIndex)),
          *settings::TimezoneOffsetAt(zoneEntry)};
}

}  // namespace

DeviceSession::DeviceSession(hid::Bus& bus, platform::Clock& clock) : m_bus(bus), m_link(clock) {}

// Only closes the link. The device's status messages keep their rates unless Unload ran before.
DeviceSession::~DeviceSession() {
  m_link.Close();
}

link::ScanResult DeviceSession::Scan() {
  m_flags.DeviceListReady = false;
  link::ScanResult result = link::ScanDevices(m_bus, hid::identity::Updater);
  m_flags.DeviceListReady = true;
  return result;
}

link::FindOutcome DeviceSession::Open(const std::string& serial) {
  const link::FindOutcome outcome = link::FindTheHid(m_bus, hid::identity::Application, serial, m_link);
  // Opening does not raise SettingsLoaded: after a Drop the guarded senders stay refused until
  // ReadDeviceSettings has run.
  if (outcome == link::FindOutcome::Opened) m_flags.ReconnectRequested = false;
  return outcome;
}

link::ChosenOpen DeviceSession::OpenChosen(const link::ScanResult& scan,
                                           const std::optional<std::string>& serial) {
  const link::ChoiceResult chosen = link::ChooseDevice(scan.serialNumbers, serial);
  if (chosen.choice != link::Choice::One) {
    // Without exactly one chosen device no search is made, and a link still open from before is
    // closed, so no command can reach a device that was not chosen. The index in the result is
    // used only for Choice::One.
    m_link.Close();
    return {chosen.choice, link::FindOutcome::NoDevice, {}};
  }
  const std::string& wanted = scan.serialNumbers[chosen.index];
  return {link::Choice::One, Open(wanted), wanted};
}

void DeviceSession::Drop() {
  m_link.Close();
  // Makes a reopened device go through a settings read before it takes guarded commands.
  m_flags.SettingsLoaded = false;
}

void DeviceSession::Unload() {
  // Must come before Close: the rate commands pass through Guard, which refuses them once the link
  // is down. If no settings were loaded, nothing is sent here either.
  SetStatusMessages(false);
  m_flags.DeviceListReady = false;
  m_link.Close();
}

hid::Transfer DeviceSession::ReadInputReports(std::span<std::uint8_t> buffer) {
  return m_link.ReadInputReports(buffer);
}

void DeviceSession::ReadIdentity(DeviceState& state) {
  m_link.Pause(kStringPause);
  state.manufacturer = m_link.ReadManufacturerString();
  m_link.Pause(kStringPause);
  state.product = m_link.ReadProductString();
  // Read as the device expects it; the device list already shows it.
  m_link.Pause(kStringPause);
  state.serialNumber = m_link.ReadSerialNumberString();
}

// Returns nothing only when no device is connected. A settings block that could not be read gives
// a state with an empty block, and the senders are still released.
std::optional<DeviceState> DeviceSession::ReadDeviceSettings() {
  // The next blink asks for blinking on; the senders are held off.
  m_ledBlink.Reset();
  m_flags.SettingsLoaded = false;
  if (!m_link.Connected()) return std::nullopt;

  DeviceState state;
  state.versionNumber = VersionNumber();
  state.hasTimecode = settings::HasTimecode(state.versionNumber);
  ReadIdentity(state);
  state.block = ReadSettingsBlock(state.versionNumber);
  TakeReadState(state);

  // Set before the status messages are switched on, because SetGpsMessageRate goes through Guard
  // and would otherwise return SettingsNotLoaded for each of them.
  m_flags.SettingsLoaded = true;
  SetStatusMessages(true);
  return state;
}

std::optional<settings::SettingsBlock> DeviceSession::ReadSettingsBlock(std::uint16_t versionNumber) {
  // Block 4 is selected and read once on firmware that has it; its content
  // is not used, and a failed read is ignored.
  m_link.Pause(kBeforeBlocksPause);
  if (settings::HasBlock4Read(versionNumber)) {
    std::vector<std::uint8_t> block4;
    (void)m_link.ReadSelectedBlock(link::kBlockSelector4, block4);
  }

  m_link.Pause(kBeforeSettingsPause);
  std::vector<std::uint8_t> report;
  if (!m_link.ReadFeatureReport(report, settings::kSettingsBlockLength)) return std::nullopt;
  return settings::DecodeSettingsBlock(report, versionNumber);
}

// After a failed block read the output counts as off, so a later Factory sends the enable command.
void DeviceSession::TakeReadState(DeviceState& state) {
  // The output and the timecode as the device holds them. A block that could
  // not be read leaves the timecode choice as it was, and with it the lock;
  // a read that ends with timecode off lifts a lock.
  m_outputOn = state.block && state.block->outputEnabled;
  if (state.block && state.block->timecode) {
    state.timecode = ChoiceOf(*state.block->timecode);
    m_timecodeOn = state.timecode->on;
  }
  // Recomputed from scratch at each read, the one place where the lock is lifted. Firmware without
  // timecode ends unlocked even if m_timecodeOn is still true from an earlier choice.
  m_timecodeLocked = state.hasTimecode && m_timecodeOn;
  state.timecodeLocked = m_timecodeLocked;
}

bool DeviceSession::SetStatusMessages(bool on) {
  bool taken = true;
  for (const gps::UbxMessageKind& message : gps::kUbxMessages) {
    if (message.rate != gps::kRateOff) {
      // The send stands left of the && so that one failed message does not keep the rest from
      // being sent; the result is true only if all were sent. Kinds whose own rate is kRateOff are
      // skipped in both directions.
      taken = SetGpsMessageRate(message.messageClass, message.id, on ? message.rate : gps::kRateOff).status ==
                  SendStatus::Sent &&
              taken;
    }
  }
  return taken;
}

bool DeviceSession::ResumeStatusMessages() {
  return SetStatusMessages(true);
}

// An empty result means go ahead. The order decides which reason is reported: with no link and no
// settings loaded, the caller gets NotConnected.
std::optional<SendStatus> DeviceSession::Guard(bool needsList) const {
  if (needsList && !m_flags.DeviceListReady) return SendStatus::ListNotReady;
  if (!m_link.Connected()) return SendStatus::NotConnected;
  if (!m_flags.SettingsLoaded) return SendStatus::SettingsNotLoaded;
  return std::nullopt;
}

std::optional<SendStatus> DeviceSession::FrequencyGuard() const {
  if (const auto refused = Guard()) return refused;
  if (m_timecodeLocked) return SendStatus::TimecodeLocked;
  return std::nullopt;
}

SendOutcome DeviceSession::Send(link::Command code, std::span<const std::uint8_t> payload) {
  link::DeviceLink::Sent sent = m_link.SendCommand(code, payload);
  if (sent.report.empty()) return {SendStatus::InvalidValue, {}};  // the payload does not fit the report
  return {sent.delivered ? SendStatus::Sent : SendStatus::Refused, std::move(sent.report)};
}

SendOutcome DeviceSession::SetOutput(bool on) {
  if (const auto refused = Guard()) return {*refused, {}};
  // Recorded after the guard but before the send: a guarded refusal leaves the state alone, while
  // a send the device refuses still changes it.
  m_outputOn = on;
  return Send(link::Command::OutputEnable, settings::OutputEnablePayload(on));
}

SendOutcome DeviceSession::BlinkLed() {
  if (const auto refused = Guard()) return {*refused, {}};
  // The toggle flips before the send, whatever its result.
  return Send(link::Command::BlinkLed, m_ledBlink.NextPayload());
}

SendOutcome DeviceSession::BlinkLed(bool on) {
  if (const auto refused = Guard()) return {*refused, {}};
  return Send(link::Command::BlinkLed, m_ledBlink.Request(on));
}

SendOutcome DeviceSession::SetDriveStrength(settings::DriveStrength strength) {
  // A scan rebuilds the device list: no choice counts until it is done.
  if (const auto refused = Guard(/*needsList=*/true)) return {*refused, {}};
  const auto payload = settings::DriveStrengthPayload(settings::EntryOf(strength));
  if (!payload) return {SendStatus::InvalidValue, {}};
  return Send(link::Command::DriveStrength, *payload);
}

SendOutcome DeviceSession::WriteRegister(std::optional<std::uint8_t> reg, std::optional<std::uint8_t> value) {
  if (const auto refused = Guard()) return {*refused, {}};
  // Checked after the guard, so an empty register on a closed link reports NotConnected, not
  // InvalidValue.
  if (!reg || !value) return {SendStatus::InvalidValue, {}};
  return Send(link::Command::RegisterWrite, settings::RegisterWritePayload(*reg, *value));
}

SendOutcome DeviceSession::SendTimecodeSettings(const TimecodeChoice& choice) {
  // Recorded even when the send is refused below. The next settings read falls back on this value
  // for the lock if its block brings no timecode.
  m_timecodeOn = choice.on;
  if (const auto refused = Guard()) return {*refused, {}};
  if (!settings::HasTimecode(VersionNumber())) return {SendStatus::NoTimecode, {}};
  const auto payload = settings::TimecodeSettingsPayload(choice.on, settings::EntryOf(choice.frameRate),
                                                         settings::EntryOf(choice.timezone));
  if (!payload) return {SendStatus::InvalidValue, {}};
  return Send(link::Command::TimecodeSettings, *payload);
}

SendOutcome DeviceSession::SetTimecode(const TimecodeChoice& choice) {
  SendOutcome outcome = SendTimecodeSettings(choice);
  // Sent or not, timecode on locks the output frequency. Turning it off does
  // not unlock: the next settings read does.
  if (choice.on && outcome.status != SendStatus::NoTimecode) m_timecodeLocked = true;
  return outcome;
}

// Sends the whole timecode choice, on or off included, but unlike SetTimecode does not set the
// frequency lock itself.
SendOutcome DeviceSession::SetTimeZone(const TimecodeChoice& choice) {
  return SendTimecodeSettings(choice);
}

SendOutcome DeviceSession::SetGpsMessageRate(std::uint8_t messageClass, std::uint8_t messageId,
                                             std::uint8_t rate) {
  if (const auto refused = Guard()) return {*refused, {}};
  return Send(link::Command::GpsMessage, settings::GpsMessagePayload(messageClass, messageId, rate));
}

SendOutcome DeviceSession::SendClockDrift(std::span<const std::uint8_t> payload) {
  // Needs only a connection; unlike the other senders it works before the settings have been read.
  if (!m_link.Connected()) return {SendStatus::NotConnected, {}};
  return Send(link::Command::ClockDrift, payload);
}

PllWriteOutcome DeviceSession::WritePllSettings(const planner::PllFieldTexts& typed, char decimalSeparator) {
  PllWriteOutcome outcome;
  outcome.texts = typed;
  if (const auto refused = FrequencyGuard()) {
    outcome.status = *refused;
    return outcome;
  }
  // A BW that is no byte code stops the write before anything changes.
  if (!planner::BwCode(typed.BW, decimalSeparator)) {
    outcome.status = SendStatus::InvalidValue;
    outcome.invalidField = planner::PllField::BW;
    return outcome;
  }

  // From here on the outcome carries the clamped texts, which are also the ones the payload is
  // built from; the earlier returns hand back what was typed.
  outcome.texts = planner::ClampPllFields(typed, decimalSeparator);
  outcome.clampedFields = ChangedFields(typed, outcome.texts);
  outcome.outputText = planner::ShowDerivedFrequencies(outcome.texts, decimalSeparator);
  const planner::PllPayloadResult built = planner::BuildPllPayload(outcome.texts, decimalSeparator);
  if (!built.Ok()) {
    outcome.status = SendStatus::InvalidValue;
    outcome.invalidField = built.badField;
    return outcome;
  }
  // Sent twice; the results stay in LastResult and are not acted on.
  outcome.status = SendStatus::Sent;
  for (int i = 0; i < 2; ++i) {
    SendOutcome sent = Send(link::Command::PllSettings, built.payload);
    // A later success does not hide an earlier failure: Refused then Sent gives Refused. If both
    // fail, the second status stands.
    if (sent.status != SendStatus::Sent) outcome.status = sent.status;
    outcome.sends.push_back(std::move(sent));
  }
  return outcome;
}

FactoryOutcome DeviceSession::Factory() {
  FactoryOutcome outcome;
  // Filled in before the guard, so that a refused call still returns the preset's texts. The
  // preset list must hold kFactoryOutputHz, as the result is dereferenced unchecked.
  outcome.pll.texts = planner::ToFieldTexts(*planner::FindPreset(planner::kFactoryOutputHz));
  if (const auto refused = FrequencyGuard()) {
    outcome.status = *refused;
    return outcome;
  }
  // A failure here does not stop the later steps. During a scan, for example, the drive strength
  // returns ListNotReady, yet the output and the PLL settings are still sent.
  outcome.drive = SetDriveStrength(settings::kFactoryDriveStrength);
  if (!m_outputOn) outcome.output = SetOutput(true);
  outcome.pll = WritePllSettings(outcome.pll.texts, '.');
  outcome.status = outcome.pll.status;
  // The PLL status takes precedence, then the drive's, then the output's. With the PLL sent, the
  // drive ListNotReady and the output Refused, the result is ListNotReady. An output command that
  // was not needed counts as no failure.
  for (const SendOutcome* step : {&outcome.drive, outcome.output ? &*outcome.output : nullptr}) {
    if (step && step->status != SendStatus::Sent && outcome.status == SendStatus::Sent)
      outcome.status = step->status;
  }
  return outcome;
}

}  // namespace core::session
