/*
 * Simulates HID devices whose time advances only when somebody calls in. A request takes the
 * shared mutex, applies timed events, settles unplugs and returns that are due, and where it
 * matters emits the input reports that have come due, before doing its own work; that order
 * decides which state a report shows. Enumerate and Open lead to handles, and a feature report
 * sent through a handle reaches either the application model or the bootloader, which may send the
 * device off the bus. Leaving the bus kills the open handles for good, so a caller has to open the
 * device again after its return.
 */
#include "sim/sim_bus.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "hid/device_identity.h"
#include "hid/string_rule.h"

namespace sim {

namespace {

using std::chrono::microseconds;
using namespace std::chrono_literals;

// Each attached device emits one input report every 10 ms of the clock; a
// handle keeps at most 64 unread ones and drops the oldest, as the OS queue of
// a hidraw node does.
constexpr microseconds kInputReportPeriod = 10ms;
constexpr std::size_t kInputQueueCapacity = 64;

// The configured strings are UTF-8; a string descriptor holds UTF-16.
std::u16string Utf16FromUtf8(std::string_view text) {
  // Decodes one sequence per turn of the loop. Malformed input never fails: the offending byte
  // yields one U+FFFD and decoding resumes at the next byte, so E2 82 41 gives U+FFFD, U+FFFD,
  // "A".
  std::u16string units;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u, extra = 3;
    } else {
      units.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is invalid, and the loop below never reads past it.
    bool valid = i + extra < text.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      units.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += extra + 1;
    // Code points above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // ten bits give 0xD83D and lower ten 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  return units;
}

// The text a program reads from a string descriptor holding `text`.
std::string DescriptorText(const std::string& text) {
  // Enumerate and the string requests both convert through here, so a device shows the same text
  // in the list and through a handle.
  const std::u16string units = Utf16FromUtf8(text);
  return hid::TextFromCodeUnits(std::u16string_view(units));
}

std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

class SimHandle;

// All state of one simulated device, guarded by the shared mutex. It outlives every unplug; being
// off the bus is only a matter of plugged and returnAt.
struct SimDevice {
  DeviceConfig config;
  std::string path;
  DeviceModel model;
  // False both for a device that stays away and for one that is re-enumerating; only the latter
  // has returnAt set.
  bool plugged = true;
  std::uint64_t attachment = 0;  // counts replugs: handles of an earlier attachment stay dead
  // Feature requests still to be refused. String requests and input reads neither check nor reduce
  // it.
  std::size_t refuseRequests = 0;
  microseconds nextReport{0};       // when the next input report is emitted
  microseconds addedAt{0};          // the time the events count from
  std::size_t nextEvent = 0;        // the first event not yet applied
  std::vector<SimHandle*> handles;  // every handle not yet destroyed, dead ones too
  BootloaderModel bootloader;
  // While the device is away this still holds the mode it left in; Settle and SimBus::Replug set
  // the new one on return. Use ModeAhead when the device may be off the bus.
  DeviceMode mode;
  std::optional<microseconds> returnAt;  // off the bus until then, coming back in returnMode
  DeviceMode returnMode = DeviceMode::Application;

  // Members are initialised in declaration order, so config has to stay declared before model,
  // bootloader and mode, which read it here after c has been moved from.
  SimDevice(DeviceConfig c, std::string p)
      : config(std::move(c)),
        path(std::move(p)),
        model(config.firmwareVersion, config.settings, config.statusFlags, config.signalLossCount),
        bootloader(config.flashErased, config.applicationValid, config.bootloaderFaults),
        mode(config.mode) {
    model.Stream().SetReceiver(config.gps);
    model.Stream().SetReplayFile(config.ubxReplayFile);
  }

  bool InBootloader() const { return mode == DeviceMode::Bootloader; }
  // The mode a power-up starts in.
  DeviceMode PowerOnMode() const {
    return bootloader.ApplicationValid() ? DeviceMode::Application : DeviceMode::Bootloader;
  }
  // Where the device is, or will be when it is back: a device unplugged for
  // good powers up again when it is next plugged in.
  DeviceMode ModeAhead() const {
    if (returnAt) return returnMode;
    return plugged ? mode : PowerOnMode();
  }
  std::string ProductText() const { return InBootloader() ? config.product + " Bootloader" : config.product; }
  // The serial number the device reports in its present mode.
  const std::optional<std::string>& SerialText() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::optional<std::string> kNone;
    return InBootloader() && !config.bootloaderSerial ? kNone : config.serialNumber;
  }
};

}  // namespace

// State shared by the bus and the handles it gave out, so a handle outliving
// the bus stays safe.
struct SimShared {
  // Only a reference is kept, so the clock must outlive the last handle and not just the bus:
  // closing a handle still stamps a log entry.
  explicit SimShared(platform::Clock& c) : clock(c) {}

  platform::Clock& clock;
  // Not recursive. The methods of this struct expect the caller to hold it and must not lock it
  // themselves.
  std::mutex mutex;
  RequestLog log;
  // Indexed by device id and never shrunk. The pointers keep each device at a fixed address while
  // the vector grows, which the references held by handles rely on.
  std::vector<std::unique_ptr<SimDevice>> devices;
  bool logEmptyInputReads = false;

  // The time is read when the entry is written, which is at the end of a request; a feature report
  // that waited for a flash write is therefore stamped after the wait.
  void Log(const SimDevice& device, RequestKind kind, bool ok, std::vector<std::uint8_t> bytes = {}) {
    log.Add(Request{clock.Now(), device.path, kind, ok, std::move(bytes)});
  }

  // Emits the input reports due by `until` into the queues of the live handles.
  void CatchUp(SimDevice& device);
  void CatchUp(SimDevice& device, microseconds until);
  // Applies the timed events of every device that are due by now.
  void ApplyEvents();
  // Runs what is due by now: the configured unplug, the return to the bus.
  void Settle(SimDevice& device);
  // Off the bus now, back after `after` in `mode`; open handles die.
  void Leave(SimDevice& device, microseconds after, DeviceMode mode);
  // Carries out the configured unplug, once per device, whether the time in Settle or a bootloader
  // record triggered it.
  void FaultUnplug(SimDevice& device);
  // A set-feature request that reached the device; false when it refuses it.
  bool Deliver(SimDevice& device, std::span<const std::uint8_t> report);

  SimDevice& At(SimBus::DeviceId id) const {
    if (id >= devices.size()) throw std::out_of_range("sim::SimBus: no device with this id");
    return *devices[id];
  }
};

namespace {

// One open connection to a device. It shares ownership of the state, so it keeps working, or
// failing in an orderly way, after the bus is gone. Its queue is its own, so two handles on one
// device each receive every report.
class SimHandle final : public hid::Device {
 public:
  SimHandle(std::shared_ptr<SimShared> shared, SimDevice& device)
      : m_shared(std::move(shared)), m_device(device), m_attachment(device.attachment) {
    // Open already holds the mutex here, so the constructor must not take it. The destructor below
    // does lock, and removes this raw pointer before the handle's memory goes.
    m_device.handles.push_back(this);
  }

  ~SimHandle() override {
    std::lock_guard lock(m_shared->mutex);
    auto& handles = m_device.handles;
    handles.erase(std::remove(handles.begin(), handles.end(), this), handles.end());
    m_shared->Log(m_device, RequestKind::Close, true);
  }

  // A handle opened at attachment 0 dies with the unplug and stays dead after the replug, when
  // plugged is true again but the attachment is 1.
  bool Alive() const { return m_device.plugged && m_device.attachment == m_attachment; }

  void Push(const std::vector<std::uint8_t>& report) {
    m_queue.push_back(report);
    if (m_queue.size() > kInputQueueCapacity) m_queue.pop_front();
  }

  hid::Transfer SendFeatureReport(std::span<const std::uint8_t> report) override {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    m_shared->Settle(m_device);
    // Reports already due are emitted before the request takes effect, so they still show the
    // state from before it.
    m_shared->CatchUp(m_device);
    std::vector<std::uint8_t> sent(report.begin(), report.end());
    // The order matters: a dead handle uses up no refusal, whereas a live one does even if its
    // report is empty or has a report ID other than 0.
    if (!Alive() || TakeRefusal() || report.empty() || report[0] != 0) {
      m_shared->Log(m_device, RequestKind::SendFeature, false, std::move(sent));
      return Failed();
    }
    // The device takes the bytes that fit its feature report; what it lacks
    // reads as zero.
    const std::size_t length = m_device.config.featureReportLength;
    // With a feature length of 60, a 65-byte report is cut to 60, and a 10-byte one counts as 10
    // accepted bytes while the device sees it padded to 60. The log gets the cut but unpadded
    // bytes.
    sent.resize(std::min(sent.size(), length));
    std::vector<std::uint8_t> received = sent;
    received.resize(length, 0);
    // A foreign device accepts any report and ignores it, so neither the serial number nor the
    // mode can change.
    const bool taken = m_device.config.foreign || m_shared->Deliver(m_device, received);
    const std::size_t accepted = sent.size();
    m_shared->Log(m_device, RequestKind::SendFeature, taken, std::move(sent));
    return taken ? Done(accepted) : Failed();
  }

  hid::Transfer GetFeatureReport(std::span<std::uint8_t> buffer) override {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    m_shared->Settle(m_device);
    m_shared->CatchUp(m_device);
    // The caller puts the wanted report ID in the first byte of the buffer, and only 0 is served.
    // The rest of the buffer is left untouched on failure.
    if (!Alive() || TakeRefusal() || buffer.empty() || buffer[0] != 0) {
      m_shared->Log(m_device, RequestKind::GetFeature, false);
      return Failed();
    }
    const std::size_t length = m_device.config.featureReportLength;
    std::vector<std::uint8_t> report = m_device.config.foreign   ? std::vector<std::uint8_t>(length, 0)
                                       : m_device.InBootloader() ? m_device.bootloader.StatusReport(length)
                                                                 : m_device.model.NextFeatureReport(length);
    // A short buffer gets the head of the report, and a long one is filled only up to the feature
    // length; the returned count tells which bytes are valid.
    report.resize(std::min(buffer.size(), length));
    std::copy(report.begin(), report.end(), buffer.begin());
    const std::size_t returned = report.size();
    m_shared->Log(m_device, RequestKind::GetFeature, true, std::move(report));
    return Done(returned);
  }

  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer) override {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    m_shared->Settle(m_device);
    // Checked before the queue, so reports still unread when the device went away can no longer be
    // fetched.
    if (!Alive()) {
      m_shared->Log(m_device, RequestKind::ReadInput, false);
      return Failed();
    }
    m_shared->CatchUp(m_device);
    std::size_t written = 0;
    // Only whole reports are packed together: with 64-byte reports a 200-byte buffer takes three,
    // 192 bytes, and the fourth waits for the next read.
    while (!m_queue.empty() && written + m_queue.front().size() <= buffer.size()) {
      std::copy(m_queue.front().begin(), m_queue.front().end(), buffer.begin() + written);
      written += m_queue.front().size();
      m_queue.pop_front();
    }
    // A buffer smaller than one report gets its head; the rest is lost, as a
    // read() on a hidraw node does.
    if (written == 0 && !m_queue.empty() && !buffer.empty()) {
      std::copy_n(m_queue.front().begin(), buffer.size(), buffer.begin());
      written = buffer.size();
      m_queue.pop_front();
    }
    // Polling reads that find nothing stay out of the log unless asked for, as they would bury the
    // other requests.
    if (written > 0 || m_shared->logEmptyInputReads) {
      m_shared->Log(m_device, RequestKind::ReadInput, true,
                    std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + written));
    }
    // An empty queue is a success with 0 bytes, which sets it apart from the failure of a dead
    // handle.
    return Done(written);
  }

  std::optional<std::string> ManufacturerString() override {
    return ReadString(RequestKind::ManufacturerString,
                      [](const SimDevice& d) { return d.config.manufacturer; });
  }
  std::optional<std::string> ProductString() override {
    return ReadString(RequestKind::ProductString, [](const SimDevice& d) { return d.ProductText(); });
  }
  // Does not go through ReadString because the device may have no serial number in its present
  // mode; that is logged as a failure and gives nullopt. A configured but empty serial still
  // succeeds with an empty text.
  std::optional<std::string> SerialNumberString() override {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    m_shared->Settle(m_device);
    if (!Alive() || !m_device.SerialText()) {
      m_shared->Log(m_device, RequestKind::SerialNumberString, false);
      return std::nullopt;
    }
    std::string text = DescriptorText(*m_device.SerialText());
    m_shared->Log(m_device, RequestKind::SerialNumberString, true, BytesOf(text));
    return text;
  }

  // Answers for a dead handle as well and leaves no log entry, since it reads the configuration
  // and stands for no request to the device.
  hid::ReportLengths Lengths() const override {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    return {m_device.config.inputReportLength, m_device.config.featureReportLength};
  }

 private:
  static hid::Transfer Failed() { return {false, -1, 0}; }
  static hid::Transfer Done(std::size_t bytes) { return {true, static_cast<std::int32_t>(bytes), bytes}; }

  // A refused request does not reach the device's byte model.
  bool TakeRefusal() {
    if (m_device.refuseRequests == 0) return false;
    --m_device.refuseRequests;
    return true;
  }

  // The callable runs under the lock and after Settle, so a text that depends on the mode, such as
  // the product name, matches the device's current state.
  template <typename Value>
  std::optional<std::string> ReadString(RequestKind kind, Value value) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->ApplyEvents();
    m_shared->Settle(m_device);
    if (!Alive()) {
      m_shared->Log(m_device, kind, false);
      return std::nullopt;
    }
    std::string text = DescriptorText(value(m_device));
    m_shared->Log(m_device, kind, true, BytesOf(text));
    return text;
  }

  std::shared_ptr<SimShared> m_shared;
  SimDevice& m_device;  // owned by m_shared, never removed
  std::uint64_t m_attachment;
  std::deque<std::vector<std::uint8_t>> m_queue;
};

}  // namespace

void SimShared::CatchUp(SimDevice& device) {
  CatchUp(device, clock.Now());
}

void SimShared::CatchUp(SimDevice& device, microseconds now) {
  // While the device is unplugged nextReport stands still; whatever plugs it in again must set it
  // anew, or the whole absence would count as due.
  if (!device.plugged || now < device.nextReport) return;
  // Counts the report due at nextReport itself, hence the + 1: with nextReport at 10 ms and now at
  // 35 ms, 25 / 10 gives 2, so three reports are due, at 10, 20 and 30 ms.
  const auto due = static_cast<std::size_t>((now - device.nextReport) / kInputReportPeriod) + 1;
  std::vector<SimHandle*> live;
  for (SimHandle* handle : device.handles) {
    if (handle->Alive()) live.push_back(handle);
  }
  // A foreign device and a bootloader send nothing; reports nobody has open
  // are lost; of a long gap only the last 64 reports can still be queued.
  if (!live.empty() && !device.config.foreign && !device.InBootloader()) {
    // With 100 reports due, k runs from 36 to 99. The skipped ones are never asked of the model.
    for (std::size_t k = due > kInputQueueCapacity ? due - kInputQueueCapacity : 0; k < due; ++k) {
      // Each report is built for its own due time and not for the time of the call, which may be
      // much later.
      const microseconds at = device.nextReport + static_cast<std::int64_t>(k) * kInputReportPeriod;
      const auto report = device.model.NextInputReport(device.config.inputReportLength, at);
      // The model is asked once per report, and all live handles get the same bytes.
      for (SimHandle* handle : live) handle->Push(report);
    }
  }
  // Advances even if nobody was listening, so no backlog builds up for a later handle. In the
  // example above it moves from 10 to 40 ms, keeping the 10 ms grid.
  device.nextReport += static_cast<std::int64_t>(due) * kInputReportPeriod;
}

void SimShared::ApplyEvents() {
  const microseconds now = clock.Now();
  for (const auto& device : devices) {
    const auto& events = device->config.events;
    // Stops at the first event that is not due, so the configured events must be in ascending
    // order of time. nextEvent ensures that each is applied once.
    while (device->nextEvent < events.size() && device->addedAt + events[device->nextEvent].at <= now) {
      const TimedEvent& event = events[device->nextEvent++];
      switch (event.kind) {
        case TimedEvent::Kind::Unplug:
          device->plugged = false;
          break;
        case TimedEvent::Kind::Replug:
          // For a device that is already plugged in the event does nothing, so its open handles
          // stay alive.
          if (!device->plugged) {
            device->plugged = true;
            ++device->attachment;
            device->nextReport = now + kInputReportPeriod;
          }
          break;
        case TimedEvent::Kind::StatusFlags:
          // Reports emitted before the event keep the flags they had.
          CatchUp(*device, device->addedAt + event.at - microseconds(1));
          // A report due exactly at the event's time carries the new flags: for an event at 50 ms
          // the catch-up ends at 49.999 ms and leaves the 50 ms report for later.
          device->model.SetStatusFlags(event.statusFlags);
          break;
      }
    }
  }
}

// The unplug comes first because it may schedule a return, which the second step can then complete
// in the same call if no delay is configured. Callers must look at plugged and mode only
// afterwards.
void SimShared::Settle(SimDevice& device) {
  const microseconds now = clock.Now();
  if (device.plugged && device.config.unplugAtMs && !device.config.unplugDone &&
      now >= device.addedAt + std::chrono::milliseconds(*device.config.unplugAtMs)) {
    FaultUnplug(device);
  }
  if (!device.plugged && device.returnAt && now >= *device.returnAt) {
    device.returnAt.reset();
    device.plugged = true;
    // Raising the count is what keeps handles from before the absence dead.
    ++device.attachment;
    device.mode = device.returnMode;
    device.nextReport = now + kInputReportPeriod;
  }
}

// Only records the departure; nothing happens at the return time until some call runs Settle. The
// attachment is raised there and not here, as plugged alone already makes the handles fail.
void SimShared::Leave(SimDevice& device, microseconds after, DeviceMode mode) {
  device.plugged = false;
  device.returnAt = clock.Now() + after;
  device.returnMode = mode;
}

void SimShared::FaultUnplug(SimDevice& device) {
  // Stops the timed unplug in Settle from firing again, and makes Current report the record-based
  // one as used up.
  device.config.unplugDone = true;
  device.bootloader.ClearUnplugFault();
  device.plugged = false;
  // Without a configured replug delay the device now stays away until it is plugged in again, so a
  // return scheduled earlier must not survive.
  device.returnAt.reset();
  if (device.config.replugAfterMs) {
    // The device loses power, so it comes back in the mode a power-up would choose, not in the one
    // it was in.
    Leave(device, std::chrono::milliseconds(*device.config.replugAfterMs), device.PowerOnMode());
  }
}

// The report is tried as a serial number first, in either mode, then as a switch to the bootloader
// or an ordinary report for the application, or else as a bootloader command. The caller has
// already padded it to the feature length.
bool SimShared::Deliver(SimDevice& device, std::span<const std::uint8_t> report) {
  const microseconds away = std::chrono::milliseconds(device.config.reenumerationMs);
  if (auto serial = SerialNumberIn(report)) {
    device.config.serialNumber = std::move(*serial);
    return true;
  }
  if (!device.InBootloader()) {
    if (IsBootloaderSwitch(report)) {
      // The request that causes the switch still succeeds; the handle fails from the next request
      // on.
      Leave(device, away, DeviceMode::Bootloader);
    } else {
      device.model.ApplyFeatureReport(report);
    }
    return true;
  }
  switch (device.bootloader.Apply(report)) {
    // The sleep runs with the shared mutex held, so calls from other threads wait until the write
    // is finished.
    case BootloaderAction::Accept:
      // Writing flash takes time: the request returns when it is done.
      clock.Sleep(std::chrono::milliseconds(device.config.recordWriteMs));
      return true;
    case BootloaderAction::Refuse:
      return false;
    case BootloaderAction::Unplug:
      // The sender sees a failed request, and its handle is dead from here on.
      FaultUnplug(device);
      return false;
    case BootloaderAction::Leave:
      if (device.bootloader.ReturnMode() == DeviceMode::Application) {
        // The new firmware starts afresh with the stored settings.
        device.config.firmwareVersion = device.bootloader.InstalledVersion();
        DeviceModel fresh(device.config.firmwareVersion, device.model.Settings(), device.model.StatusFlags(),
                          device.model.SignalLossCount());
        // The model is replaced whole, so the replay file and receiver configuration have to be
        // given to the new stream again.
        fresh.Stream().SetReplayFile(device.config.ubxReplayFile);
        fresh.Stream().SetReceiver(device.config.gps);
        device.model = std::move(fresh);
      }
      Leave(device, away, device.bootloader.ReturnMode());
      return true;
  }
  return false;
}

struct SimBus::Impl {
  std::shared_ptr<SimShared> shared;
};

SimBus::SimBus(platform::Clock& clock) : m_impl(std::make_unique<Impl>()) {
  m_impl->shared = std::make_shared<SimShared>(clock);
}

// Defined here because destroying the unique_ptr needs the complete Impl. Handles still open keep
// the shared state alive beyond this point.
SimBus::~SimBus() = default;

SimBus::DeviceId SimBus::Add(DeviceConfig config) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  // The id is the index in the vector, and the path is derived from it: the first device is 0 and
  // "sim:0".
  const DeviceId id = shared.devices.size();
  auto device = std::make_unique<SimDevice>(std::move(config), "sim:" + std::to_string(id));
  device->addedAt = shared.clock.Now();
  device->nextReport = shared.clock.Now() + kInputReportPeriod;
  // The receiver's time zero is the same moment that timed events count from.
  device->model.Stream().SetTimeOrigin(device->addedAt);
  shared.devices.push_back(std::move(device));
  return id;
}

void SimBus::Unplug(DeviceId id) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.At(id).plugged = false;
}

void SimBus::Replug(DeviceId id) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  // Returning early leaves the attachment as it is; raising it would kill handles of a device that
  // never left.
  if (device.plugged) return;
  device.plugged = true;
  // A return left pending would bring the device back by itself after a later unplug.
  device.returnAt.reset();
  device.mode = device.PowerOnMode();
  ++device.attachment;
  device.nextReport = shared.clock.Now() + kInputReportPeriod;
}

bool SimBus::IsPlugged(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).plugged;
}

void SimBus::RefuseNextRequests(DeviceId id, std::size_t count) {
  std::lock_guard lock(m_impl->shared->mutex);
  // Replaces the count and does not add to it, so 0 cancels refusals still outstanding.
  m_impl->shared->At(id).refuseRequests = count;
}

void SimBus::SetFeatureReportLength(DeviceId id, std::size_t length) {
  std::lock_guard lock(m_impl->shared->mutex);
  m_impl->shared->At(id).config.featureReportLength = length;
}

std::array<std::uint8_t, 42> SimBus::StoredSettings(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).model.Settings();
}

bool SimBus::LedBlinking(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).model.LedBlinking();
}

std::size_t SimBus::OpenHandles(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  // Includes dead handles, which stay in the list until they are destroyed.
  return m_impl->shared->At(id).handles.size();
}

const RequestLog& SimBus::Log() const {
  // The reference is handed out without the mutex, so read the log only while no other thread
  // makes requests.
  return m_impl->shared->log;
}
RequestLog& SimBus::Log() {
  return m_impl->shared->log;
}

std::size_t SimBus::DeviceCount() const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->devices.size();
}

const std::string& SimBus::Path(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  // The reference stays valid after the lock is released, because a device is never removed and
  // its path never changes.
  return m_impl->shared->At(id).path;
}

void SimBus::SetStatusFlags(DeviceId id, std::uint8_t flags) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  shared.CatchUp(device);  // reports already due keep the old status
  device.model.SetStatusFlags(flags);
}

void SimBus::SetSignalLossCount(DeviceId id, std::uint8_t count) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  // Reports already due keep the old count.
  shared.CatchUp(device);
  device.model.SetSignalLossCount(count);
}

const DeviceModel& SimBus::Model(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  // A firmware installation assigns a new model to the same object, so the reference stays valid
  // but its contents change.
  return m_impl->shared->At(id).model;
}

DeviceMode SimBus::Mode(DeviceId id) const {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  // Completes a return that is due; during an absence ModeAhead then gives the mode to come, for
  // example the bootloader right after a switch was sent.
  shared.Settle(device);
  return device.ModeAhead();
}

// Gives a configuration that describes the device as it is now: the state held in the model and
// the bootloader is copied over the values the device was added with. Serial number and firmware
// version need no copying, as Deliver updates them in the configuration.
DeviceConfig SimBus::Current(DeviceId id) const {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  shared.Settle(device);
  DeviceConfig current = device.config;
  current.mode = device.ModeAhead();
  current.applicationValid = device.bootloader.ApplicationValid();
  current.flashErased = device.bootloader.FlashErased();
  // Only the copy is changed, so that a device built from it does not suffer the same unplug
  // again.
  if (current.unplugDone) current.bootloaderFaults.unplugAtRecord = 0;
  current.settings = device.model.Settings();
  current.statusFlags = device.model.StatusFlags();
  current.signalLossCount = device.model.SignalLossCount();
  return current;
}

void SimBus::SetLogEmptyInputReads(bool on) {
  std::lock_guard lock(m_impl->shared->mutex);
  m_impl->shared->logEmptyInputReads = on;
}

std::vector<hid::DeviceInfo> SimBus::Enumerate() {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.ApplyEvents();
  std::vector<hid::DeviceInfo> list;
  for (const auto& device : shared.devices) {
    // May take the device off the bus or bring it back in another mode, so it has to precede the
    // plugged check and everything read below.
    shared.Settle(*device);
    if (!device->plugged) continue;
    const DeviceConfig& c = device->config;
    hid::DeviceInfo info;
    info.path = device->path;
    if (device->InBootloader()) {
      info.vendorId = hid::identity::BootloaderVendorId;
      info.productId = hid::identity::BootloaderProductId;
      info.releaseNumber = kBootloaderRelease;
    } else {
      // An id of 0 in the configuration means the default one. The configured ids do not apply in
      // the bootloader.
      info.vendorId = c.vendorId != 0 ? c.vendorId : hid::identity::DeviceVendorId;
      info.productId = c.productId != 0 ? c.productId : hid::identity::DeviceProductId;
      info.releaseNumber = c.firmwareVersion;
    }
    if (const auto& reported = device->SerialText()) {
      std::string serial = DescriptorText(*reported);
      if (!serial.empty()) info.serialNumber = std::move(serial);  // empty counts as none
    }
    info.manufacturer = DescriptorText(c.manufacturer);
    info.product = DescriptorText(device->ProductText());
    list.push_back(std::move(info));
  }
  return list;
}

hid::OpenResult SimBus::Open(const std::string& path) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.ApplyEvents();
  hid::OpenResult result;
  auto found = std::find_if(shared.devices.begin(), shared.devices.end(),
                            [&](const auto& d) { return d->path == path; });
  if (found == shared.devices.end()) {
    // Not a device of this bus: nothing to log it against but the path.
    shared.log.Add(Request{shared.clock.Now(), path, RequestKind::Open, false, {}});
    result.error = hid::OpenError::NotFound;
    result.raw = ENOENT;
    return result;
  }
  SimDevice& device = **found;
  shared.Settle(device);
  // Comes before the permission check, so an absent device is reported as not found even if access
  // to it would be denied.
  if (!device.plugged) {
    result.error = hid::OpenError::NotFound;
    result.raw = ENOENT;
  } else if (device.config.permissionDenied) {
    result.error = hid::OpenError::NoPermission;
    result.raw = EACCES;
  } else {
    shared.CatchUp(device);  // a new handle sees only the reports emitted from now on
    result.device = std::make_unique<SimHandle>(m_impl->shared, device);
    result.error = hid::OpenError::None;
    result.raw = 0;
  }
  // Logs failed attempts too; the missing device object marks the failure.
  shared.Log(device, RequestKind::Open, result.device != nullptr);
  return result;
}

}  // namespace sim
