#include "cli/gpsd_messages.h"

#include "core/gps/ubx_messages.h"

namespace cli {

void GpsdMessages::Follow() {
  if (!m_session.Connected()) {
    m_on = false;  // a device that comes back starts with its own messages only
    return;
  }
  if (m_on) return;
  m_on = true;
  for (const GpsdMessage& message : kGpsdMessages) {
    const auto sent = m_session.SetGpsMessageRate(message.messageClass, message.id, message.rate);
    m_on = m_on && sent.WasSent();
  }
}

void GpsdMessages::Off() {
  if (!m_session.Connected()) return;
  for (const GpsdMessage& message : kGpsdMessages) {
    m_session.SetGpsMessageRate(message.messageClass, message.id, core::gps::kRateOff);
  }
}

}  // namespace cli
