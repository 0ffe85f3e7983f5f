/*
 * Carries frames from the device to the readers one round at a time, and notes each reader that
 * was dropped or left.
 */
#include "cli/gps_bridge.h"

namespace cli {

GpsBridge::GpsBridge(core::session::DeviceSession& session, std::string serial, FanOut& readers,
                     std::ostream& notes)
    : m_readers(readers), m_notes(notes), m_rounds(session, std::move(serial), "gps-forward", notes) {}

std::chrono::milliseconds GpsBridge::Round() {
  // Comes before the read, so that a reader that went away is removed before Forward queues new
  // frames.
  Note(m_readers.Service());
  const DeviceRounds::Round round = m_rounds.Next();
  if (round.read) Forward(*round.read);
  return round.next;
}

void GpsBridge::Forward(const core::gps::StreamRead& read) {
  Note(m_readers.Send(read.frames));
}

void GpsBridge::Note(const std::vector<FanOut::Change>& changes) {
  for (const FanOut::Change& change : changes) {
    m_notes << "quorvel-cli gps-forward: " << change.reader
            << (change.kind == FanOut::Change::Kind::Dropped ? " dropped: it did not keep up\n" : " left\n");
  }
}

}  // namespace cli
