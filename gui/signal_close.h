#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QWidget;

namespace gui {

// Ends a window program on SIGTERM, SIGINT or SIGHUP as a close does: on the
// window's thread, outside the signal handler, it runs `close` (for a window:
// close() and so its unload), then ends the process by the signal's default
// action (platform/termination_signals.h), so that the exit status names the
// signal.
class SignalClose final : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; false when they cannot be installed (the program
  // then runs on, ending on a signal as it would without this).
  explicit SignalClose(std::function<void()> close, QObject* parent = nullptr);
  // Closes `window` on a signal; to be destroyed before the window.
  explicit SignalClose(QWidget& window);
  ~SignalClose() override;

  bool Installed() const { return m_notifier != nullptr; }

  // While held, a signal that arrives is kept and acted on at Release(): for
  // a step that must not be cut short (the firmware transfer).
  void Hold();
  void Release();

 private:
  void OnSignal();
  [[noreturn]] void CloseAndEnd(int signal);

  std::function<void()> m_close;
  QSocketNotifier* m_notifier = nullptr;
  bool m_held = false;
  int m_pending = 0;
};

}  // namespace gui
