#pragma once

// A straight RGBA picture as the bytes of a PNG file, through libspng.

#include <cstdint>
#include <vector>

#include "naldrix.h"

namespace naldrix::thumbnailer {

// The PNG file of `rgba`, width x height x 4 bytes; empty when libspng
// fails.
std::vector<std::uint8_t> png_of_rgba(ByteSpan rgba, std::uint32_t width, std::uint32_t height);

}  // namespace naldrix::thumbnailer
