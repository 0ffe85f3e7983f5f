#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// One reader of a byte stream that the program writes to without ever
// waiting: a TCP client, the master side of a pseudo-terminal.
class Connection {
 public:
  // Whether anyone is on the other end.
  enum class Peer {
    Present,  // someone reads
    Absent,   // nobody for now (a pseudo-terminal that no program has open)
    Gone,     // for good (a client that closed its connection or failed)
  };

  virtual ~Connection() = default;

  // Writes what goes without waiting: the count taken (maybe 0), or nullopt
  // when the peer is gone.
  virtual std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) = 0;
  // Reads what the peer wrote, at most kDiscardPerCall bytes, and throws it
  // away; says who is there. Bounded, so that a peer that writes without end
  // cannot hold up the device's reads: the rest waits for the next round.
  virtual Peer DiscardInput() = 0;
  static constexpr std::size_t kDiscardPerCall = 64 * 1024;
  // The descriptor to wait on; -1 when there is none to wait on.
  virtual int WaitFd() const = 0;
  // For messages: "127.0.0.1:50312", "/dev/pts/3".
  virtual const std::string& Name() const = 0;
};

}  // namespace platform
