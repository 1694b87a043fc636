#pragma once

// A straight RGBA picture as the bytes of a PNG file, through libspng.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "naldrix.h"

namespace naldrix::thumbnailer {

// A PNG file's bytes, where libspng made them (not copied: at 2,560 pixels
// some 6 MB).
class PngFile {
 public:
  PngFile() = default;
  PngFile(void* bytes, std::size_t size) : bytes_(bytes, std::free), size_(size) {}
  ByteSpan bytes() const { return {static_cast<const std::uint8_t*>(bytes_.get()), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  std::unique_ptr<void, decltype(&std::free)> bytes_{nullptr, std::free};
  std::size_t size_ = 0;
};

// The PNG file of `rgba`, width x height x 4 bytes; empty when libspng
// fails.
PngFile png_of_rgba(ByteSpan rgba, std::uint32_t width, std::uint32_t height);

}  // namespace naldrix::thumbnailer
