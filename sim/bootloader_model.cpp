/*
 * Decides what a device in bootloader mode does with each report it receives, as a state machine
 * over an erased flag, a count of records taken and the version from the header. Apply tests for
 * the switch sequence first, then for the erase sequence, and reads whatever remains as a firmware
 * record. The action it returns tells the caller what to do, while StatusReport shows the erased
 * flag and the count.
 */
#include "sim/bootloader_model.h"

#include <algorithm>

#include "hid/device_identity.h"
#include "sim/firmware_records.h"

namespace sim {
namespace {

// Compares from byte 1 because byte 0 is the report ID. The size must exceed N, so that N bytes
// exist after the ID.
template <std::size_t N>
bool Carries(std::span<const std::uint8_t> report, const std::array<std::uint8_t, N>& sequence) {
  return report.size() > N && std::equal(sequence.begin(), sequence.end(), report.begin() + 1);
}

constexpr std::size_t kSerialLength = 6;

}  // namespace

bool IsBootloaderSwitch(std::span<const std::uint8_t> report) {
  return Carries(report, hid::identity::BootloaderSwitchSequence);
}

std::optional<std::string> SerialNumberIn(std::span<const std::uint8_t> report) {
  if (report.size() < 3 + kSerialLength || report[1] != 'S' || report[2] != 'N') return std::nullopt;
  std::string serial;
  for (std::size_t i = 3; i < 3 + kSerialLength && report[i] != 0; ++i)
    serial.push_back(static_cast<char>(report[i]));
  return serial;
}

std::vector<std::uint8_t> BootloaderModel::StatusReport(std::size_t length) const {
  std::vector<std::uint8_t> report(length, 0);
  if (length > 1) report[1] = m_erased ? 0 : 1;
  // Byte 3 is the lowest: 300 records (0x12C) give 0x2C, 0x01, 0, 0. A short report simply loses
  // the upper bytes.
  for (std::size_t i = 0; i < 4 && 3 + i < length; ++i) {
    report[3 + i] = static_cast<std::uint8_t>((m_records >> (8 * i)) & 0xFFu);
  }
  return report;
}

BootloaderAction BootloaderModel::Refuse() {
  // With the count at 0, the next record is number 1 and must be a header. m_erased stays as it
  // is: a bad record before the header leaves the flash erased, but once a header was taken a new
  // erase is needed.
  m_records = 0;
  m_headerVersion = 0;
  return BootloaderAction::Refuse;
}

BootloaderAction BootloaderModel::Apply(std::span<const std::uint8_t> report) {
  if (IsBootloaderSwitch(report)) {
    m_returnMode = DeviceMode::Bootloader;
    return BootloaderAction::Leave;
  }
  if (Carries(report, hid::identity::PreTransferSequence)) {
    m_erased = true;
    m_applicationValid = false;
    m_records = 0;
    m_headerVersion = 0;
    return BootloaderAction::Accept;
  }
  // Numbers start at 1, so a fault setting of 0 matches no record of a normal transfer. Both
  // faults are tested before parsing and fire even on a malformed record.
  const std::uint32_t number = m_records + 1;
  if (number == m_faults.unplugAtRecord) return BootloaderAction::Unplug;
  if (number == m_faults.refuseRecord) return Refuse();
  const auto record =
      report.size() > kRecordLength ? ParseRecord(report.subspan(1, kRecordLength)) : std::nullopt;
  if (!record) return Refuse();
  const bool first = number == 1;
  switch (record->type) {
    case RecordType::Header:
      if (!first || !m_erased) return Refuse();
      m_erased = false;  // written from now on
      m_headerVersion = record->firmwareVersion;
      break;
    case RecordType::Data:
      if (first) return Refuse();
      break;
    case RecordType::End:
      if (first) return Refuse();
      m_applicationValid = true;
      // The header's version counts as installed only here, so a transfer that stops early leaves
      // the previous InstalledVersion in place.
      m_installedVersion = m_headerVersion;
      m_records = 0;
      m_returnMode = DeviceMode::Application;
      return BootloaderAction::Leave;
  }
  m_records = number;
  return BootloaderAction::Accept;
}

}  // namespace sim
