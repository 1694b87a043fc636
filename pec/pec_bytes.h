#pragma once

// The one reader of a PEC file's bytes. Every read of the input goes
// through it and names its offset; a read that would leave the bytes gives
// nothing. A loop that takes many bytes at once asks it for them as a span,
// checked once, and reads only inside that span.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "naldrix.h"

namespace naldrix {

// The bytes at a record start: as many of the next four as lie inside, the
// rest zero. A stitch record is at most four bytes long.
struct RecordWindow {
  static constexpr std::size_t kSize = 4;
  std::array<std::uint8_t, kSize> bytes{};
  std::size_t available = 0;
};

class PecBytes {
 public:
  explicit PecBytes(ByteSpan bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  ByteSpan all() const { return bytes_; }

  // True when `count` bytes from `pos` on lie inside: the bounds check that
  // every read below makes.
  bool holds(std::size_t pos, std::size_t count) const {
    return pos <= bytes_.size() && count <= bytes_.size() - pos;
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
    RecordWindow window;
    if (holds(pos, RecordWindow::kSize)) {
      std::memcpy(window.bytes.data(), bytes_.data() + pos, RecordWindow::kSize);
      window.available = RecordWindow::kSize;
      return window;
    }
    const ByteSpan rest = from(pos);
    window.available = rest.size();
    for (std::size_t i = 0; i < rest.size(); ++i) window.bytes[i] = rest[i];
    return window;
  }

 private:
  ByteSpan bytes_;
};

}  // namespace naldrix
