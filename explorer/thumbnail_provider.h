#pragma once

// The thumbnail provider of .pec and .pes files: Explorer gives it the file
// as a stream, of which it reads at most kMaxPictureFileSize bytes (a larger
// file gets no thumbnail: an error), and asks for a bitmap of at most a
// given side, which it draws with the design's picture (render/), at most
// kMaxPictureSide pixels a side: a 32-bit top-down DIB section of that
// square, with premultiplied alpha (WTSAT_ARGB), transparent around the
// design. Any input gives a bitmap or an error: nothing is thrown, and the
// picture's work is bounded.

#include <windows.h>

#include <cstddef>

namespace naldrix::explorer {

HRESULT make_thumbnail_provider(REFIID interface_id, void** object);

}  // namespace naldrix::explorer
