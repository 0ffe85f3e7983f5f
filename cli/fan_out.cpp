/*
 * Copies a byte stream to several readers without waiting for any of them. Send queues new bytes
 * for each present reader and Flush writes what the connection takes at once; Service later
 * retries the rest and refreshes who is present. Both return the readers they removed, so the
 * caller must call Service regularly, guided by WaitFds.
 */
#include "cli/fan_out.h"

#include <algorithm>

namespace cli {

using Peer = platform::Connection::Peer;

void FanOut::Add(std::unique_ptr<platform::Connection> reader) {
  Reader added{std::move(reader), {}, Peer::Absent};
  added.peer = added.connection->DiscardInput();
  m_readers.push_back(std::move(added));
}

// A write that takes 0 bytes means "full for now", not gone: with 10 queued and 4 taken, the other
// 6 stay for the next call.
bool FanOut::Flush(Reader& reader) {
  while (!reader.queue.empty()) {
    const auto taken = reader.connection->Write(reader.queue);
    if (!taken) return false;
    if (*taken == 0) return true;
    reader.queue.erase(reader.queue.begin(), reader.queue.begin() + static_cast<std::ptrdiff_t>(*taken));
  }
  return true;
}

std::vector<FanOut::Change> FanOut::Send(std::span<const std::uint8_t> bytes) {
  std::vector<Change> changes;
  if (bytes.empty()) return changes;
  std::erase_if(m_readers, [&](Reader& reader) {
    if (reader.peer != Peer::Present) return false;
    // Bytes are queued whole or not at all; a queue that exactly reaches the limit still fits.
    if (reader.queue.size() + bytes.size() > m_limit) {
      if (m_overflow == Overflow::DropBytes) return false;
      changes.push_back({Change::Kind::Dropped, reader.connection->Name()});
      return true;
    }
    reader.queue.insert(reader.queue.end(), bytes.begin(), bytes.end());
    if (Flush(reader)) return false;
    changes.push_back({Change::Kind::Left, reader.connection->Name()});
    return true;
  });
  return changes;
}

std::vector<FanOut::Change> FanOut::Service() {
  std::vector<Change> changes;
  std::erase_if(m_readers, [&](Reader& reader) {
    reader.peer = reader.connection->DiscardInput();
    // Nobody on the pseudo-terminal: what was queued for the last one is old.
    if (reader.peer == Peer::Absent) reader.queue.clear();
    if (reader.peer != Peer::Gone && Flush(reader)) return false;
    changes.push_back({Change::Kind::Left, reader.connection->Name()});
    return true;
  });
  return changes;
}

std::vector<platform::WaitFd> FanOut::WaitFds() const {
  std::vector<platform::WaitFd> fds;
  for (const Reader& reader : m_readers) {
    if (reader.connection->WaitFd() >= 0) fds.push_back({reader.connection->WaitFd(), !reader.queue.empty()});
  }
  return fds;
}

}  // namespace cli
