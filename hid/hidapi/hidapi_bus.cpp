#include "hid/hidapi/hidapi_bus.h"

#include <hidapi.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "hid/hidapi/translations.h"
#include "hid/string_rule.h"

#if defined(HID_API_VERSION) && defined(HID_API_MAKE_VERSION)
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
#define QUORVEL_HIDAPI_HAS_REPORT_DESCRIPTOR 1
#endif
#endif

namespace hid {

namespace {

// hidapi's process-wide state, counted over the live HidapiLibrary holders.
// Allocated once and never freed, so that a holder destroyed during static
// destruction still finds it.
struct LibraryState {
  std::mutex mutex;
  int holders = 0;
  bool ready = false;
  std::string failure;  // why hid_init failed
};

LibraryState& State() {
  static LibraryState* const state = new LibraryState;
  return *state;
}

// Descriptors are at most 4096 bytes (HID_API_MAX_REPORT_DESCRIPTOR_SIZE;
// the kernel's HID_MAX_DESCRIPTOR_SIZE).
constexpr std::size_t kMaxDescriptorSize = 4096;

// Identity strings: the design documents read them into a 100-byte buffer,
// 50 UTF-16 units. hidapi may spend the last unit of the buffer on the
// terminator, so it gets one unit more; the string rule still keeps 50.
constexpr std::size_t kStringUnits = kMaxStringCharacters + 1;

#ifndef QUORVEL_HIDAPI_HAS_REPORT_DESCRIPTOR
std::optional<std::vector<std::uint8_t>> ReadDescriptorFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(kMaxDescriptorSize);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}
#endif

// The report descriptor of an open interface, when this platform and hidapi
// version can give it.
std::optional<std::vector<std::uint8_t>> ReadReportDescriptor(hid_device* handle, const std::string& path) {
#ifdef QUORVEL_HIDAPI_HAS_REPORT_DESCRIPTOR
  (void)path;
  std::vector<std::uint8_t> bytes(kMaxDescriptorSize);
  const int n = hid_get_report_descriptor(handle, bytes.data(), bytes.size());
  if (n <= 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
#else
  // hidapi 0.13 (Debian 12) has no descriptor call. On Linux the hidraw node
  // publishes the descriptor in sysfs; elsewhere the path maps to nothing.
  (void)handle;
  const auto file = hidapi::ReportDescriptorSysfsPath(path);
  if (!file) return std::nullopt;
  return ReadDescriptorFile(*file);
#endif
}

class HidapiDevice final : public Device {
 public:
  HidapiDevice(std::shared_ptr<HidapiLibrary> library, hid_device* handle, const hidapi::ReportLayout& layout)
      : m_library(std::move(library)),
        m_handle(handle),
        m_layout(layout),
        m_readBuffer(hidapi::InputReadLength(layout.lengths.input, layout.numberedReports)) {}

  ~HidapiDevice() override { hid_close(m_handle); }

  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  Transfer SendFeatureReport(std::span<const std::uint8_t> report) override {
    if (report.empty()) return {};
    // Byte 0 is the report ID and counts in the length, also for report ID 0.
    return hidapi::TransferFromResult(hid_send_feature_report(m_handle, report.data(), report.size()),
                                      report.size());
  }

  Transfer GetFeatureReport(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return {};
    // hidapi returns the bytes read, the report-ID byte included.
    return hidapi::TransferFromResult(hid_get_feature_report(m_handle, buffer.data(), buffer.size()),
                                      buffer.size());
  }

  Transfer ReadInputReports(std::span<std::uint8_t> buffer) override {
    // hid_read_timeout with 0 ms polls: it never blocks.
    return hidapi::ReadQueuedInputReports(
        [this](std::uint8_t* data, std::size_t length) {
          return hid_read_timeout(m_handle, data, length, 0);
        },
        m_layout, m_readBuffer, buffer);
  }

  std::optional<std::string> ManufacturerString() override {
    return ReadString(hid_get_manufacturer_string, false);
  }
  std::optional<std::string> ProductString() override { return ReadString(hid_get_product_string, false); }
  std::optional<std::string> SerialNumberString() override {
    return ReadString(hid_get_serial_number_string, true);
  }

  ReportLengths Lengths() const override { return m_layout.lengths; }

 private:
  // hid_get_manufacturer_string and its siblings share one signature.
  using StringCall = decltype(&hid_get_manufacturer_string);

  std::optional<std::string> ReadString(StringCall call, bool serial) {
    std::array<wchar_t, kStringUnits> units{};
    // 0 is success, -1 failure; some hidapi versions return other values when
    // the string is missing, which count as failure.
    if (call(m_handle, units.data(), units.size()) != 0) return std::nullopt;
    if (serial) return hidapi::SerialFromWide(units.data(), units.size());
    return hidapi::TextFromWide(units.data(), units.size());
  }

  std::shared_ptr<HidapiLibrary> m_library;  // outlives m_handle
  hid_device* m_handle;
  hidapi::ReportLayout m_layout;
  std::vector<std::uint8_t> m_readBuffer;  // one input report as hidapi delivers it
};

}  // namespace

HidapiLibrary::HidapiLibrary() {
  LibraryState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.holders++ != 0) return;
  state.ready = hid_init() == 0;
  state.failure.clear();
  if (!state.ready) {
    const wchar_t* said = hid_error(nullptr);
    const std::string text = hidapi::MessageFromWide(said);
    state.failure = text.empty() ? "hid_init failed" : "hid_init failed: " + text;
  }
}

HidapiLibrary::~HidapiLibrary() {
  LibraryState& state = State();
  std::lock_guard lock(state.mutex);
  if (--state.holders == 0 && state.ready) {
    hid_exit();
    state.ready = false;
  }
}

bool HidapiLibrary::Ready() const {
  LibraryState& state = State();
  std::lock_guard lock(state.mutex);
  return state.ready;
}

std::string HidapiLibrary::StartFailure() const {
  LibraryState& state = State();
  std::lock_guard lock(state.mutex);
  return state.ready ? std::string() : state.failure;
}

HidapiBus::HidapiBus() : m_library(std::make_shared<HidapiLibrary>()) {}

HidapiBus::~HidapiBus() = default;

std::vector<DeviceInfo> HidapiBus::Enumerate() {
  if (!m_library->Ready()) return {};
  std::vector<DeviceInfo> interfaces;
  hid_device_info* list = hid_enumerate(0, 0);  // vendor 0, product 0: every interface
  for (const hid_device_info* d = list; d != nullptr; d = d->next) {
    if (d->path == nullptr) continue;
    DeviceInfo info;
    info.path = d->path;
    info.vendorId = d->vendor_id;
    info.productId = d->product_id;
    info.releaseNumber = d->release_number;
    info.serialNumber = hidapi::SerialFromWide(d->serial_number);
    info.manufacturer = hidapi::TextFromWide(d->manufacturer_string);
    info.product = hidapi::TextFromWide(d->product_string);
    interfaces.push_back(std::move(info));
  }
  hid_free_enumeration(list);
  return hidapi::InEnumerationOrder(std::move(interfaces));
}

OpenResult HidapiBus::Open(const std::string& path) {
  OpenResult result;
  if (!m_library->Ready()) {
    result.error = OpenError::Failed;
    return result;
  }
  errno = 0;
  hid_device* handle = hid_open_path(path.c_str());
  const int openErrno = errno;  // before any other call can overwrite it
  if (handle == nullptr) {
    result.error = hidapi::OpenErrorFromErrno(openErrno);
    result.raw = openErrno;
    return result;
  }
  // When the descriptor cannot be read (or parsed), the lengths fall back to
  // 65/65 bytes, unnumbered: the reports of the device the programs drive.
  const auto descriptor = ReadReportDescriptor(handle, path);
  const hidapi::ReportLayout layout = hidapi::ReportLayoutFromDescriptor(
      descriptor ? std::optional<std::span<const std::uint8_t>>(*descriptor) : std::nullopt);
  result.device = std::make_unique<HidapiDevice>(m_library, handle, layout);
  result.error = OpenError::None;
  result.raw = 0;
  return result;
}

}  // namespace hid
