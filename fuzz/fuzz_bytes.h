#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace fuzz {

// Takes values from the front of a fuzz input; past its end every value is 0.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::size_t Remaining() const { return m_size - m_at; }

  template <typename T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)] = {};
    const std::size_t n = std::min(sizeof(T), Remaining());
    std::memcpy(bytes, m_data + m_at, n);
    m_at += n;
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // A number from `min` to `max`, both included.
  template <typename T>
  T InRange(T min, T max) {
    const auto span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    const std::uint64_t raw = Take<std::uint64_t>();
    const std::uint64_t offset = span == UINT64_MAX ? raw : raw % (span + 1);
    return static_cast<T>(static_cast<std::uint64_t>(min) + offset);
  }

  bool Bool() { return (Take<std::uint8_t>() & 1) != 0; }

  std::vector<std::uint8_t> Bytes(std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    std::vector<std::uint8_t> bytes(m_data + m_at, m_data + m_at + n);
    m_at += n;
    return bytes;
  }

  // Up to `longest` bytes, the count taken first.
  std::string Text(std::size_t longest) {
    const std::vector<std::uint8_t> bytes = Bytes(InRange<std::size_t>(0, longest));
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace fuzz
