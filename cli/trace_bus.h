#pragma once

#include <memory>
#include <ostream>

#include "hid/bus.h"
#include "platform/clock.h"

namespace cli {

// `--trace`: a bus whose devices write every report sent and received to
// `out`, a line each, with the time since the bus was made, the device's
// path and the direction ("> " to the device, "< " from it):
//
//   trace     12.004 ms  sim:0  > feature  00 0A 04 +62 zero bytes
//   trace     14.010 ms  sim:0  < feature  00 04 00 ... (refused)
//
// Input reads are traced when they deliver bytes. It traces `inner`, which
// outlives it (backend::DeviceBackend::PutInFront).
class TraceBus final : public hid::Bus {
 public:
  TraceBus(hid::Bus& inner, platform::Clock& clock, std::ostream& out);

  std::vector<hid::DeviceInfo> Enumerate() override { return m_inner.Enumerate(); }
  hid::OpenResult Open(const std::string& path) override;

  struct Shared;  // the clock, the start and the stream, shared with the devices

 private:
  hid::Bus& m_inner;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace cli
