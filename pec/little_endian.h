#pragma once

// The little-endian fields of both formats, written into room that the
// writer has already made. Reading the input goes through PecBytes.

#include <cstddef>
#include <cstdint>

namespace naldrix {

inline void store_le16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void store_le24(std::uint8_t* at, std::uint32_t value) {
  store_le16(at, static_cast<std::uint16_t>(value));
  at[2] = static_cast<std::uint8_t>(value >> 16);
}

inline void store_le32(std::uint8_t* at, std::uint32_t value) {
  store_le16(at, static_cast<std::uint16_t>(value));
  store_le16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace naldrix
