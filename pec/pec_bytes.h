#pragma once

// The one reader of a PEC file's bytes. Every read of the input goes
// through it and names its offset; a read that would leave the bytes gives
// nothing. A loop that takes many bytes at once asks it for them as a span,
// checked once, and reads only inside that span.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "naldrix.h"
#include "pec/checked_size.h"

namespace naldrix {

// The bytes at a record start: as many of the next four as lie inside, the
// rest zero, held in one word so that a reader keeps them in a register. A
// stitch record is at most four bytes long.
class RecordWindow {
 public:
  static constexpr std::size_t kSize = 4;

  RecordWindow() = default;
  RecordWindow(std::uint32_t word, std::size_t available)
      : word_(word), available_(static_cast<std::uint8_t>(available)) {}

  // Byte `i` (below kSize) from the record start; 0 beyond the bytes.
  std::uint8_t byte(std::size_t i) const { return static_cast<std::uint8_t>(word_ >> (8 * i)); }
  std::size_t available() const { return available_; }

 private:
  std::uint32_t word_ = 0;  // byte i in bits 8i to 8i + 7
  std::uint8_t available_ = 0;
};

class PecBytes {
 public:
  explicit PecBytes(ByteSpan bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  ByteSpan all() const { return bytes_; }

  // True when `count` bytes from `pos` on lie inside: the bounds check that
  // every read below makes.
  bool holds(std::size_t pos, std::size_t count) const {
    const auto end = checked_add(pos, count);
    return end && *end <= bytes_.size();
  }

  std::optional<std::uint8_t> u8(std::size_t pos) const {
    if (!holds(pos, 1)) return std::nullopt;
    return bytes_[pos];
  }
  std::optional<std::uint16_t> u16(std::size_t pos) const {
    if (!holds(pos, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes_[pos] | bytes_[pos + 1] << 8);
  }
  std::optional<std::uint32_t> u24(std::size_t pos) const {
    if (!holds(pos, 3)) return std::nullopt;
    return bytes_[pos] | std::uint32_t{bytes_[pos + 1]} << 8 | std::uint32_t{bytes_[pos + 2]} << 16;
  }

  // The `count` bytes from `pos` on; nothing unless all lie inside.
  std::optional<ByteSpan> span(std::size_t pos, std::size_t count) const {
    if (!holds(pos, count)) return std::nullopt;
    return bytes_.subspan(pos, count);
  }
  // The bytes from `pos` to the end; none from the end on.
  ByteSpan from(std::size_t pos) const { return pos < bytes_.size() ? bytes_.subspan(pos) : ByteSpan(); }

  RecordWindow window(std::size_t pos) const {
    if (holds(pos, RecordWindow::kSize)) {
      const std::uint8_t* const at = bytes_.data() + pos;
      return RecordWindow(at[0] | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24,
                          RecordWindow::kSize);
    }
    const ByteSpan rest = from(pos);
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) word |= std::uint32_t{rest[i]} << (8 * i);
    return RecordWindow(word, rest.size());
  }

 private:
  ByteSpan bytes_;
};

}  // namespace naldrix
