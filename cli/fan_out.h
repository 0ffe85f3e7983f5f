#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/connection.h"
#include "platform/fd_wait.h"

namespace cli {

// The readers of the forwarded stream, each with its own queue of bytes not
// yet taken, so that one slow reader never holds up the device or the others.
class FanOut {
 public:
  // What happens when a reader's queue would pass the limit.
  enum class Overflow {
    DropReader,  // the reader is dropped (a TCP client that does not keep up)
    DropBytes,   // the bytes are not queued (the one pseudo-terminal)
  };
  // What Send and Service did to the readers, for messages.
  struct Change {
    enum class Kind { Dropped, Left } kind;  // too slow; went away
    std::string reader;
  };

  FanOut(std::size_t limit, Overflow overflow) : m_limit(limit), m_overflow(overflow) {}

  void Add(std::unique_ptr<platform::Connection> reader);
  // Queues `bytes` for every reader present and writes what each takes now.
  // A reader that is absent (nobody on the pseudo-terminal) gets nothing, so
  // that whoever opens it later reads no old frames.
  std::vector<Change> Send(std::span<const std::uint8_t> bytes);
  // Throws away what the readers wrote, writes what is queued, drops the
  // readers that went away.
  std::vector<Change> Service();

  std::size_t Readers() const { return m_readers.size(); }
  // The descriptors to wait on: readable, and writable while bytes are queued.
  std::vector<platform::WaitFd> WaitFds() const;

 private:
  struct Reader {
    std::unique_ptr<platform::Connection> connection;
    std::vector<std::uint8_t> queue;
    platform::Connection::Peer peer = platform::Connection::Peer::Absent;
  };
  // Writes what the reader takes; false when it is gone.
  static bool Flush(Reader& reader);

  std::size_t m_limit;
  Overflow m_overflow;
  std::vector<Reader> m_readers;
};

}  // namespace cli
