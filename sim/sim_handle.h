#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hid/device.h"
#include "sim/bus_state.h"

namespace sim {

// An open handle on a simulated device. It dies at an unplug or a
// re-enumeration and stays dead; every request on it is logged.
class SimHandle final : public hid::Device {
 public:
  SimHandle(std::shared_ptr<BusState> shared, SimDevice& device);
  ~SimHandle() override;

  bool Alive() const { return m_device.plugged && m_device.attachment == m_attachment; }
  // Queues an input report, dropping the oldest past the queue's capacity.
  void Push(const std::vector<std::uint8_t>& report);

  hid::Transfer SendFeatureReport(std::span<const std::uint8_t> report) override;
  hid::Transfer GetFeatureReport(std::span<std::uint8_t> buffer) override;
  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer) override;
  std::optional<std::string> ManufacturerString() override;
  std::optional<std::string> ProductString() override;
  std::optional<std::string> SerialNumberString() override;
  hid::ReportLengths Lengths() const override;

 private:
  // How every request starts: the bus locked, the events due applied, the
  // device settled. The lock is held until the returned guard goes.
  std::unique_lock<std::mutex> Begin();
  // A refused request does not reach the device's byte model.
  bool TakeRefusal();
  // A string descriptor read: `text` is the device's string, nullopt when it has none.
  template <typename Text>
  std::optional<std::string> ReadString(RequestKind kind, Text text);

  std::shared_ptr<BusState> m_shared;
  SimDevice& m_device;  // owned by m_shared, never removed
  std::uint64_t m_attachment;
  std::deque<std::vector<std::uint8_t>> m_queue;
};

}  // namespace sim
