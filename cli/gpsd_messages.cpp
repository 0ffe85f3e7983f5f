#include "cli/gpsd_messages.h"

namespace cli {

namespace settings = core::settings;

void GpsdMessages::Follow() {
  if (!m_session.Connected()) {
    m_on = false;  // a device that comes back starts with its own messages only
    return;
  }
  if (m_on) return;
  m_on = true;
  for (const settings::GpsMessageRate& message : kGpsdMessages) {
    const auto sent = m_session.SetGpsMessageRate(message.messageClass, message.messageId, message.rate);
    m_on = m_on && sent.WasSent();
  }
}

void GpsdMessages::Off() {
  if (!m_session.Connected()) return;
  for (const settings::GpsMessageRate& message : kGpsdMessages) {
    m_session.SetGpsMessageRate(message.messageClass, message.messageId, settings::kGpsMessageUnloadRate);
  }
}

}  // namespace cli
