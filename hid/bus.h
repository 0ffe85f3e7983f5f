#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hid/device.h"
#include "hid/device_info.h"

namespace hid {

enum class OpenError {
  None,
  NoPermission,  // the interface exists but the user may not open it (EACCES)
  NotFound,      // gone since it was listed
  Failed,        // any other reason
};

struct OpenResult {
  std::unique_ptr<Device> device;  // null unless error == None
  OpenError error = OpenError::Failed;
  std::int32_t raw = 0;  // the platform's error number, for LastResult
};

// The HID interfaces of the machine. Lists every interface, foreign and
// serial-less ones included, in a stable order; matching is done above.
class Bus {
 public:
  virtual ~Bus() = default;
  virtual std::vector<DeviceInfo> Enumerate() = 0;
  virtual OpenResult Open(const std::string& path) = 0;
};

}  // namespace hid
