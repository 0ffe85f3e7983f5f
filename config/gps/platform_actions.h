#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace config::gps {

// Opens a web address in the user's default browser.
class MapOpener {
 public:
  virtual ~MapOpener() = default;
  virtual void Open(const std::string& url) = 0;
};

// Sets the PC's system clock.
class SystemClock {
 public:
  struct Outcome {
    bool set = false;
    std::string reason;  // why not, when not set
  };
  using Done = std::function<void(const Outcome&)>;

  virtual ~SystemClock() = default;
  // Asks for the clock to be set to `unixMicroseconds` (UTC) and returns at
  // once; `done` runs later on the window's thread, unless `context` has been
  // destroyed by then. `interactive`: the system may ask the user for
  // authorisation.
  virtual void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) = 0;
};

// This system's PC clock: set through systemd-timedated, or on Windows
// through the system call (the build compiles one of the two).
std::unique_ptr<SystemClock> MakePcClock();

}  // namespace config::gps
