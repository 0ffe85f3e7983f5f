// The simulated bootloader: any reports, in any order, through the record
// parser and the transfer rule.
//
// A record parses exactly when its 40 bytes sum to 0, its type is known and a
// header carries its mark; what it says is in its bytes, and a record whose
// unused bytes are zero is the one the image maker builds from those values.
// Through the model: a record is taken only with a right checksum, only a
// header starts a transfer and only on erased flash, the count of records
// taken is the status reply's, and the device comes back in application
// mode only after an end record, with the version of the transfer's header.
//
// Byte 0 sets the flash and application flags, bytes 1..2 the record the
// model refuses and the one at which it unplugs (0..7, 0 none). Then reports,
// each a byte (bits 0..5 the length, 0..63; bit 6: the checksum of a record
// at bytes 1..40 is set right first) and its bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "hid/device_identity.h"
#include "sim/bootloader_model.h"
#include "sim/firmware_records.h"

namespace {

bool SumsToZero(std::span<const std::uint8_t> record) {
  return (std::accumulate(record.begin(), record.end(), 0u) & 0xFFu) == 0;
}

template <std::size_t N>
bool Carries(std::span<const std::uint8_t> report, const std::array<std::uint8_t, N>& sequence) {
  if (report.size() <= N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (report[1 + i] != sequence[i]) return false;
  }
  return true;
}

bool ZeroFrom(std::span<const std::uint8_t> record, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (record[i] != 0) return false;
  }
  return true;
}

// ParseRecord against the record's bytes.
void CheckRecord(std::span<const std::uint8_t> record) {
  const auto parsed = sim::ParseRecord(record);
  const bool mark = record[1] == 'Q' && record[2] == 'V' && record[3] == 'F' && record[4] == 'W';
  const bool known = record[0] == 'D' || record[0] == 'E' || (record[0] == 'H' && mark);
  if (parsed.has_value() != (SumsToZero(record) && known)) __builtin_trap();
  if (!parsed) return;
  if (static_cast<std::uint8_t>(parsed->type) != record[0]) __builtin_trap();
  std::optional<sim::FirmwareRecord> built;
  switch (parsed->type) {
    case sim::RecordType::Header:
      if (parsed->firmwareVersion != (record[5] | (record[6] << 8))) __builtin_trap();
      if (ZeroFrom(record, 7, 39)) built = sim::HeaderRecord(parsed->firmwareVersion);
      break;
    case sim::RecordType::Data:
      if (parsed->address !=
          (record[1] | (record[2] << 8) | (record[3] << 16) | (static_cast<std::uint32_t>(record[4]) << 24)))
        __builtin_trap();
      if (ZeroFrom(record, 37, 39)) built = sim::DataRecord(parsed->address, record.subspan(5, 32));
      break;
    case sim::RecordType::End:
      if (ZeroFrom(record, 1, 39)) built = sim::EndRecord();
      break;
  }
  if (built && !std::equal(built->begin(), built->end(), record.begin())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzBytes input(data, size);
  const auto flags = input.Take<std::uint8_t>();
  sim::BootloaderFaults faults;
  faults.refuseRecord = input.Take<std::uint8_t>() % 8;
  faults.unplugAtRecord = input.Take<std::uint8_t>() % 8;
  sim::BootloaderModel model((flags & 1) != 0, (flags & 2) != 0, faults);
  std::uint16_t headerVersion = 0;  // of the header the current transfer began with
  bool headerTaken = false;
  while (input.Remaining() > 0) {
    const auto shape = input.Take<std::uint8_t>();
    std::vector<std::uint8_t> report = input.Bytes(shape & 0x3Fu);
    const bool holdsRecord = report.size() > sim::kRecordLength;
    const std::span<const std::uint8_t> record =
        holdsRecord ? std::span<const std::uint8_t>(report).subspan(1, sim::kRecordLength)
                    : std::span<const std::uint8_t>();
    if (holdsRecord && (shape & 0x40u) != 0) {
      report[sim::kRecordLength] = 0;
      report[sim::kRecordLength] =
          static_cast<std::uint8_t>(0x100u - (std::accumulate(record.begin(), record.end(), 0u) & 0xFFu));
    }
    if (holdsRecord) CheckRecord(record);

    // The serial-number report: at most six characters, none of them 0.
    if (const auto serial = sim::SerialNumberIn(report)) {
      if (serial->size() > 6 || report[1] != 'S' || report[2] != 'N') __builtin_trap();
      for (std::size_t i = 0; i < serial->size(); ++i) {
        if (serial->at(i) == 0 || static_cast<std::uint8_t>(serial->at(i)) != report[3 + i]) __builtin_trap();
      }
      if (serial->size() < 6 && report[3 + serial->size()] != 0) __builtin_trap();
    }

    const bool wasErased = model.FlashErased();
    const bool wasValid = model.ApplicationValid();
    const std::uint32_t before = model.RecordsTaken();
    const bool sequence = Carries(report, hid::identity::BootloaderSwitchSequence) ||
                          Carries(report, hid::identity::PreTransferSequence);
    const sim::BootloaderAction action = model.Apply(report);
    const bool goodRecord = holdsRecord && SumsToZero(record);
    switch (action) {
      case sim::BootloaderAction::Accept:
        if (sequence) {
          if (!model.FlashErased() || model.ApplicationValid() || model.RecordsTaken() != 0) __builtin_trap();
          headerTaken = false;
          break;
        }
        if (!goodRecord || model.RecordsTaken() != before + 1) __builtin_trap();
        if (record[0] == 'H') {
          if (before != 0 || !wasErased || model.FlashErased()) __builtin_trap();
          headerTaken = true;
          headerVersion = static_cast<std::uint16_t>(record[5] | (record[6] << 8));
        } else if (record[0] != 'D' || before == 0 || !headerTaken) {
          __builtin_trap();
        }
        if (model.ApplicationValid() != wasValid) __builtin_trap();
        break;
      case sim::BootloaderAction::Refuse:
        if (model.RecordsTaken() != 0 || model.ApplicationValid() != wasValid) __builtin_trap();
        headerTaken = false;
        break;
      case sim::BootloaderAction::Unplug:
        if (before + 1 != faults.unplugAtRecord || model.RecordsTaken() != before) __builtin_trap();
        model.ClearUnplugFault();
        faults.unplugAtRecord = 0;
        break;
      case sim::BootloaderAction::Leave:
        if (model.ReturnMode() == sim::DeviceMode::Application) {
          if (sequence || !goodRecord || record[0] != 'E' || before == 0 || !headerTaken) __builtin_trap();
          if (!model.ApplicationValid() || model.InstalledVersion() != headerVersion ||
              model.RecordsTaken() != 0)
            __builtin_trap();
          headerTaken = false;
        } else if (!Carries(report, hid::identity::BootloaderSwitchSequence)) {
          __builtin_trap();
        }
        break;
    }
    // The status reply says what the model holds.
    const std::vector<std::uint8_t> status = model.StatusReport(8);
    const std::uint32_t taken =
        status[3] | (status[4] << 8) | (status[5] << 16) | (static_cast<std::uint32_t>(status[6]) << 24);
    if (status.size() != 8 || status[0] != 0 || status[1] != (model.FlashErased() ? 0 : 1) ||
        status[2] != 0 || taken != model.RecordsTaken() || status[7] != 0)
      __builtin_trap();
  }
  return 0;
}
