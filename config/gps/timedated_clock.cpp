/*
 * Sends the time as one asynchronous D-Bus call and turns the reply into an Outcome; SetUtc
 * returns before the reply is handled.
 */
#include "config/gps/timedated_clock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "core/gps/clock_failure.h"

namespace config::gps {

void TimedatedClock::SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
  // SetTime(x usec_utc, b relative, b interactive)
  call << static_cast<qlonglong>(unixMicroseconds) << false << interactive;
  // The same choice travels twice, as SetTime's last argument and as this flag in the message
  // header.
  call.setInteractiveAuthorizationAllowed(interactive);
  // A polkit prompt can wait for the user for long.
  const QDBusPendingCall pending = QDBusConnection::systemBus().asyncCall(call, interactive ? 120000 : 25000);
  // As a child of context, the watcher goes when context does, and done is then not called.
  auto* watcher = new QDBusPendingCallWatcher(pending, context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)]() {
    const QDBusPendingReply<> reply = *watcher;
    // The watcher is still emitting finished here, so its deletion waits for the event loop.
    watcher->deleteLater();
    if (!reply.isError()) {
      done({true, {}});
      return;
    }
    const QDBusError error = reply.error();
    done({false, core::gps::ClockFailureReason(error.name().toStdString(), error.message().toStdString())});
  });
}

std::unique_ptr<SystemClock> MakePcClock() {
  return std::make_unique<TimedatedClock>();
}

}  // namespace config::gps
