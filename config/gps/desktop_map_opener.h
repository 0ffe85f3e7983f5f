#pragma once

#include "config/gps/platform_actions.h"

namespace config::gps {

// The desktop's default handler for https addresses; any other address is
// not opened.
class DesktopMapOpener final : public MapOpener {
 public:
  void Open(const std::string& url) override;
};

}  // namespace config::gps
