#pragma once

// The hid::Bus of real devices, on hidapi (the hidraw backend on Linux). This
// header does not include hidapi.h: only hidapi_bus.cpp does.

#include <memory>
#include <string>
#include <vector>

#include "hid/bus.h"

namespace hid {

// Holds hidapi initialised while any bus or device of this backend lives:
// hid_init when the first holder is made, hid_exit when the last one goes.
// Every HidapiBus and every device it opens keeps one, so hid_exit never runs
// under an open handle.
class HidapiLibrary {
 public:
  HidapiLibrary();
  ~HidapiLibrary();
  HidapiLibrary(const HidapiLibrary&) = delete;
  HidapiLibrary& operator=(const HidapiLibrary&) = delete;

  // hid_init succeeded; when it did not, the bus lists nothing and opens nothing.
  bool Ready() const;
  // Why hid_init failed ("hid_init failed: ..."); empty when it succeeded.
  std::string StartFailure() const;
};

class HidapiBus final : public Bus {
 public:
  HidapiBus();
  ~HidapiBus() override;

  // Every HID interface (hid_enumerate(0, 0)), each path once, sorted by path
  // with numbers compared numerically.
  std::vector<DeviceInfo> Enumerate() override;
  // hid_open_path; on failure the errno of that call as OpenError and raw.
  OpenResult Open(const std::string& path) override;
  // HidapiLibrary::StartFailure of this bus's library.
  std::string StartFailure() const { return m_library->StartFailure(); }

 private:
  std::shared_ptr<HidapiLibrary> m_library;
};

}  // namespace hid
