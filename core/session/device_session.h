#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/device_link.h"
#include "core/link/discovery.h"
#include "core/link/link_flags.h"
#include "core/planner/pll_fields.h"
#include "core/planner/pll_layout.h"
#include "core/settings/commands.h"
#include "core/settings/settings_block.h"
#include "hid/bus.h"
#include "platform/clock.h"

namespace core::session {

// The timecode frame's three settings.
struct TimecodeChoice {
  bool on = false;
  settings::FrameRate frameRate = settings::FrameRate::Fps25;
  settings::TimezoneOffset timezone;  // UTC

  bool operator==(const TimecodeChoice&) const = default;
};

// The controls that change the output frequency: the typed frequency, its
// search, the divider fields the user edits, their write, and "Factory
// defaults".
enum class FrequencyControl {
  Frequency,
  FindFrequency,
  GPS,
  N31,
  N2_HS,
  N2_LS,
  N1_HS,
  NC1_LS,
  BW,
  Update,
  Factory
};

// The controls that the timecode lock disables: the output frequency must not
// change while the device generates timecode.
inline constexpr std::array<FrequencyControl, 11> kTimecodeLockedControls{
    FrequencyControl::Frequency, FrequencyControl::FindFrequency, FrequencyControl::GPS,
    FrequencyControl::N31,       FrequencyControl::N2_HS,         FrequencyControl::N2_LS,
    FrequencyControl::N1_HS,     FrequencyControl::NC1_LS,        FrequencyControl::BW,
    FrequencyControl::Update,    FrequencyControl::Factory};

// What a settings read found on the open device.
struct DeviceState {
  std::uint16_t versionNumber = 0;
  std::optional<std::string> manufacturer;  // nullopt: the string could not be read
  std::optional<std::string> product;
  std::optional<std::string> serialNumber;
  // The settings block; nullopt when it could not be read (the device fields
  // then stay empty, the senders are free all the same).
  std::optional<settings::SettingsBlock> block;
  // The firmware has the timecode generator: the timecode settings are read
  // and sent.
  bool hasTimecode = false;
  // The block's timecode settings, on such firmware. A time-zone byte that
  // names no offset reads as the list's first entry, which the list shows
  // after its fill.
  std::optional<TimecodeChoice> timecode;
  // The frequency controls are locked once the read is done.
  bool timecodeLocked = false;
};

// What a command did: sent (and whether the device took it), or why nothing went.
enum class SendStatus {
  Sent,               // the device took the report
  Refused,            // sent; the device refused it
  NotConnected,       // no device open
  SettingsNotLoaded,  // the settings have not been read back
  ListNotReady,       // the device list is being rebuilt
  TimecodeLocked,     // the output frequency is locked while timecode is on
  InvalidValue,       // a value that the command cannot carry
  NoTimecode,         // the firmware has no timecode generator
};

struct SendOutcome {
  SendStatus status = SendStatus::NotConnected;
  std::vector<std::uint8_t> report;  // the whole report sent; empty when nothing was sent

  bool WasSent() const { return status == SendStatus::Sent || status == SendStatus::Refused; }
};

// The divider write: the texts clamped, command 4 sent twice.
struct PllWriteOutcome {
  SendStatus status = SendStatus::NotConnected;   // of the write as a whole (a refusal of either send counts)
  std::optional<planner::PllField> invalidField;  // with InvalidValue: the field that stopped the write
  planner::PllFieldTexts texts;                   // the texts after clamping, as the boxes show them
  std::vector<planner::PllField> clampedFields;   // fields whose text the clamp changed
  std::vector<SendOutcome> sends;                 // each command 4 sent
  std::optional<std::string> outputText;          // the output frequency of the texts, for Out1Freq
};

// "Factory defaults": 32mA, output on, then the 10 MHz settings (pll.texts
// holds the preset's texts whether or not they were sent).
struct FactoryOutcome {
  SendStatus status = SendStatus::NotConnected;
  SendOutcome drive;
  std::optional<SendOutcome> output;  // only when the output was off
  PllWriteOutcome pll;
};

// One open device and every request the configuration program makes to it,
// with the guards that hold them off. The window and quorvel-cli both drive
// the device through it; it knows nothing of either.
class DeviceSession {
 public:
  DeviceSession(hid::Bus& bus, platform::Clock& clock);
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // --- The device list and the link ---

  // Lists the attached devices by serial number, in enumeration order.
  link::ScanResult Scan();
  // Opens the device with this serial number, closing any open one first.
  link::FindOutcome Open(const std::string& serial);
  // Opens the device the user means among those `scan` listed
  // (link::ChooseDevice): the one named by `serial` (--serial, or the pick of
  // the window's list), or without one the only one listed; several listed
  // and none named: nothing is opened.
  link::ChosenOpen OpenChosen(const link::ScanResult& scan, const std::optional<std::string>& serial);
  // Closes the link as a loss or a switch does; the senders are held off
  // until the next settings read.
  void Drop();
  // Asks the poller to drop the link at its next look (a switch is under way).
  void RequestReconnect() { m_flags.ReconnectRequested = true; }
  // Closes as the window's unload does: the status messages off (when
  // connected and loaded), then the link.
  void Unload();

  bool Connected() const { return m_link.Connected(); }
  // The clock of the link's pauses, the device's time.
  platform::Clock& Clock() { return m_link.Clock(); }
  const link::LinkFlags& Flags() const { return m_flags; }
  const link::DeviceLink& Link() const { return m_link; }
  std::uint16_t VersionNumber() const { return m_link.Attributes.VersionNumber; }
  // Queued input reports; a failed read means the device is gone.
  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer);

  // --- The settings readback ---

  // Reads identity and settings, then switches on the receiver messages of
  // the status display. nullopt when no device is open (nothing is read).
  std::optional<DeviceState> ReadDeviceSettings();
  // Switches those messages on again without a read (another program's close
  // switched them off); whether the device took every one.
  bool ResumeStatusMessages();
  // The frequency controls are locked by timecode.
  bool TimecodeLocked() const { return m_timecodeLocked; }

  // --- Commands ---

  SendOutcome SetOutput(bool on);                                  // command 1
  SendOutcome BlinkLed();                                          // command 2, alternating on and off
  SendOutcome BlinkLed(bool on);                                   // command 2, blinking on or off outright
  SendOutcome SetDriveStrength(settings::DriveStrength strength);  // command 3
  // Command 5. A register or value that is not a byte sends nothing.
  SendOutcome WriteRegister(std::optional<std::uint8_t> reg, std::optional<std::uint8_t> value);
  // Command 15 for a change of timecode on/off or frame rate; timecode on
  // locks the frequency controls, sent or not. Firmware without timecode
  // gets nothing (NoTimecode) and stays unlocked.
  SendOutcome SetTimecode(const TimecodeChoice& choice);
  // Command 15 for a change of the time-zone offset only.
  SendOutcome SetTimeZone(const TimecodeChoice& choice);
  // Command 8: one receiver message at `rate` (0 switches it off).
  SendOutcome SetGpsMessageRate(std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate);
  // Command 11: the receiver's clock drift, passed on to the device.
  SendOutcome SendClockDrift(std::span<const std::uint8_t> payload);
  // Command 4, twice, from the divider texts: BW must be a byte code; the
  // texts are clamped first.
  PllWriteOutcome WritePllSettings(const planner::PllFieldTexts& typed, char decimalSeparator);
  // Factory defaults: 32mA, output on (when it is off), the 10 MHz preset.
  FactoryOutcome Factory();

 private:
  friend struct DeviceSessionTestAccess;

  std::optional<SendStatus> Guard(bool needsList = false) const;
  // The guard of what changes the output frequency: the timecode lock too.
  std::optional<SendStatus> FrequencyGuard() const;
  SendOutcome Send(link::Command code, std::span<const std::uint8_t> payload);
  SendOutcome SendTimecodeSettings(const TimecodeChoice& choice);
  void ReadIdentity(DeviceState& state);
  // The block-4 read where the firmware has it, then the settings block.
  std::optional<settings::SettingsBlock> ReadSettingsBlock(std::uint16_t versionNumber);
  // The output, the timecode and the lock as the read found them.
  void TakeReadState(DeviceState& state);
  // Whether the device took every message's rate.
  bool SetStatusMessages(bool on);

  hid::Bus& m_bus;
  link::DeviceLink m_link;
  link::LinkFlags m_flags;
  settings::LedBlinkToggle m_ledBlink;
  bool m_outputOn = false;    // as read back, or as last chosen
  bool m_timecodeOn = false;  // as read back, or as last chosen
  bool m_timecodeLocked = false;
};

}  // namespace core::session
