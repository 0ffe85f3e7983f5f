/*
 * Turns a caught termination signal into an ordinary close on the event loop: the notifier wakes
 * OnSignal, which closes and ends the process at once or, between Hold and Release, keeps the
 * signal for Release.
 */
#include "gui/signal_close.h"

#include <QSocketNotifier>
#include <QWidget>

#include "platform/termination_signals.h"

namespace gui {

namespace termination = platform::termination_signals;

SignalClose::SignalClose(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
  // Without handlers m_notifier stays null, which Installed() reports, and OnSignal is never
  // connected.
  if (!termination::Install()) return;
  m_notifier = new QSocketNotifier(termination::ReadFd(), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SignalClose::OnSignal);
}

SignalClose::SignalClose(QWidget& window) : SignalClose([&window] { window.close(); }) {}

SignalClose::~SignalClose() = default;

void SignalClose::Hold() {
  m_held = true;
}

void SignalClose::Release() {
  m_held = false;
  if (m_pending != 0) CloseAndEnd(m_pending);
}

void SignalClose::OnSignal() {
  const int signal = termination::Caught();
  if (signal == 0) return;
  if (m_held) {
    // A later signal during the hold replaces this one.
    m_pending = signal;
    return;
  }
  CloseAndEnd(signal);
}

void SignalClose::CloseAndEnd(int signal) {
  // Once: the close may process events, and the notifier must not run it again.
  m_notifier->setEnabled(false);
  if (m_close) m_close();
  termination::EndBySignal(signal);
}

}  // namespace gui
