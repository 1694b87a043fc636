#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace naldrix {

// One thread of the built-in palette.
struct ThreadPaletteEntry {
  std::uint32_t code;      // thread code, written as three decimal digits
  const char* type_text;   // "EMBROIDERY" for a thread, "Brother" for the chart record
  const char* name;        // the color's name; not written into files
  const char* third_text;  // "A" for a thread; not written into files
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// Slot 0 is a chart record that no lookup reaches; slot s (1 to 67) holds the
// thread of PEC color index s - 1.
inline constexpr std::size_t kThreadPaletteSize = 68;
extern const std::array<ThreadPaletteEntry, kThreadPaletteSize> thread_palette;

}  // namespace naldrix
