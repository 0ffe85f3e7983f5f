#pragma once

namespace core::link {

// Window flags that go with the link.
struct LinkFlags {
  bool DeviceListReady = false;     // the SerNo list is complete
  bool SettingsLoaded = false;      // the settings were read back; senders may act
  bool ReconnectRequested = false;  // the poller drops the link when it sees it
};

}  // namespace core::link
