#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace naldrix {

// A thumbnail: 38 rows of 48 one-bit pixels, 6 bytes a row, top row first;
// pixel 8k + l of a row is bit l of its byte k (the least significant bit is
// the leftmost pixel).
inline constexpr std::size_t kThumbnailWidth = 48;
inline constexpr std::size_t kThumbnailHeight = 38;
inline constexpr std::size_t kThumbnailRowBytes = kThumbnailWidth / 8;
inline constexpr std::size_t kThumbnailBytes = kThumbnailRowBytes * kThumbnailHeight;  // 228

using Thumbnail = std::array<std::uint8_t, kThumbnailBytes>;

// The picture of the empty frame: a rectangle with cut corners.
extern const Thumbnail kThumbnailFrameTemplate;

}  // namespace naldrix
