/*
 * Answers HID requests on one simulated device, with the bus mutex held throughout. A request goes
 * through Begin, which brings the bus up to date, then checks that the handle is alive, works on
 * the SimDevice and logs its outcome. Push puts input reports in this handle's own queue and
 * ReadInputReports takes them out. The device's state is shared by the handles in its list, which
 * is why the constructor and destructor keep that list current.
 */
#include "sim/sim_handle.h"

#include <algorithm>

#include "sim/utf8_text.h"

namespace sim {

namespace {

hid::Transfer Failed() {
  return {false, -1, 0};
}
// A success carries the byte count twice, as the signed result and as the size, where a failure
// has -1 and 0.
hid::Transfer Done(std::size_t bytes) {
  return {true, static_cast<std::int32_t>(bytes), bytes};
}

std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace

// Remembers the attachment number of this moment; once the device's number differs, Alive stays
// false even if the device is plugged in. No lock is taken here although the shared list changes,
// so the caller must hold the bus mutex.
SimHandle::SimHandle(std::shared_ptr<BusState> shared, SimDevice& device)
    : m_shared(std::move(shared)), m_device(device), m_attachment(device.attachment) {
  m_device.handles.push_back(this);
}

SimHandle::~SimHandle() {
  // The list holds plain pointers, so this handle must leave it, under the mutex, before its
  // memory goes. The guard is released before the member m_shared is destroyed, so the mutex still
  // exists then.
  std::lock_guard lock(m_shared->mutex);
  auto& handles = m_device.handles;
  handles.erase(std::remove(handles.begin(), handles.end(), this), handles.end());
  m_shared->Log(m_device, RequestKind::Close, true);
}

void SimHandle::Push(const std::vector<std::uint8_t>& report) {
  m_queue.push_back(report);
  // One report comes in per call, so dropping one is enough to stay within the capacity.
  if (m_queue.size() > kInputQueueCapacity) m_queue.pop_front();
}

std::unique_lock<std::mutex> SimHandle::Begin() {
  std::unique_lock lock(m_shared->mutex);
  m_shared->ApplyEvents();
  m_shared->Settle(m_device);
  return lock;
}

hid::Transfer SimHandle::SendFeatureReport(std::span<const std::uint8_t> report) {
  const auto lock = Begin();
  m_shared->CatchUp(m_device);
  std::vector<std::uint8_t> sent(report.begin(), report.end());
  // The order matters: a dead handle does not use up a refusal, but a live one does even when the
  // report is empty or has a nonzero ID. The log then gets the report uncut.
  if (!Alive() || TakeRefusal() || report.empty() || report[0] != 0) {
    m_shared->Log(m_device, RequestKind::SendFeature, false, std::move(sent));
    return Failed();
  }
  // The device takes the bytes that fit its feature report; what it lacks
  // reads as zero.
  const std::size_t length = m_device.config.featureReportLength;
  // With a length of 42, a report of 50 bytes is cut to 42 and returns 42; one of 10 is delivered
  // padded to 42 but returns 10.
  sent.resize(std::min(sent.size(), length));
  std::vector<std::uint8_t> received = sent;
  received.resize(length, 0);
  // A foreign device accepts what it is sent without Deliver being called.
  const bool taken = m_device.config.foreign || m_shared->Deliver(m_device, received);
  // Taken before `sent` is moved into the log, after which its size can't be relied on.
  const std::size_t accepted = sent.size();
  m_shared->Log(m_device, RequestKind::SendFeature, taken, std::move(sent));
  return taken ? Done(accepted) : Failed();
}

hid::Transfer SimHandle::GetFeatureReport(std::span<std::uint8_t> buffer) {
  const auto lock = Begin();
  m_shared->CatchUp(m_device);
  // On entry the buffer's first byte is the report ID asked for, and only 0 is answered.
  if (!Alive() || TakeRefusal() || buffer.empty() || buffer[0] != 0) {
    m_shared->Log(m_device, RequestKind::GetFeature, false);
    return Failed();
  }
  const std::size_t length = m_device.config.featureReportLength;
  std::vector<std::uint8_t> report = m_device.config.foreign   ? std::vector<std::uint8_t>(length, 0)
                                     : m_device.InBootloader() ? m_device.bootloader.StatusReport(length)
                                                               : m_device.model.NextFeatureReport(length);
  // Cut to the caller's buffer before it is copied and logged. A longer buffer keeps its old bytes
  // past the report.
  report.resize(std::min(buffer.size(), length));
  std::copy(report.begin(), report.end(), buffer.begin());
  const std::size_t returned = report.size();
  m_shared->Log(m_device, RequestKind::GetFeature, true, std::move(report));
  return Done(returned);
}

hid::Transfer SimHandle::ReadInputReports(std::span<std::uint8_t> buffer) {
  const auto lock = Begin();
  // Refusals are not consulted here, so reading input does not use one up.
  if (!Alive()) {
    m_shared->Log(m_device, RequestKind::ReadInput, false);
    return Failed();
  }
  m_shared->CatchUp(m_device);
  std::size_t written = 0;
  // Packs whole reports back to back: with three of 64 bytes queued, a buffer of 150 gets two, and
  // the third waits for the next read.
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
  // An empty queue is a success of 0 bytes, logged only on request so that polling does not fill
  // the log.
  if (written > 0 || m_shared->logEmptyInputReads) {
    m_shared->Log(m_device, RequestKind::ReadInput, true,
                  std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + written));
  }
  return Done(written);
}

std::optional<std::string> SimHandle::ManufacturerString() {
  return ReadString(RequestKind::ManufacturerString,
                    [](const SimDevice& d) { return std::optional<std::string>(d.config.manufacturer); });
}

std::optional<std::string> SimHandle::ProductString() {
  return ReadString(RequestKind::ProductString,
                    [](const SimDevice& d) { return std::optional<std::string>(d.ProductText()); });
}

std::optional<std::string> SimHandle::SerialNumberString() {
  return ReadString(RequestKind::SerialNumberString, [](const SimDevice& d) { return d.SerialText(); });
}

// Answers from the configuration even on a dead handle, and is not logged.
hid::ReportLengths SimHandle::Lengths() const {
  std::lock_guard lock(m_shared->mutex);
  m_shared->ApplyEvents();
  return {m_device.config.inputReportLength, m_device.config.featureReportLength};
}

// Each call that returns true uses up one of the device's pending refusals.
bool SimHandle::TakeRefusal() {
  if (m_device.refuseRequests == 0) return false;
  --m_device.refuseRequests;
  return true;
}

template <typename Text>
std::optional<std::string> SimHandle::ReadString(RequestKind kind, Text text) {
  const auto lock = Begin();
  const std::optional<std::string> stored = text(m_device);
  if (!Alive() || !stored) {
    m_shared->Log(m_device, kind, false);
    return std::nullopt;
  }
  // The log gets the converted text, the same bytes that the caller receives.
  std::string read = DescriptorText(*stored);
  m_shared->Log(m_device, kind, true, BytesOf(read));
  return read;
}

}  // namespace sim
