#include "tests/support/file_image_sink.h"

#include <algorithm>

namespace naldrix::testing {

bool FileImageSink::put(std::uint64_t offset, ByteSpan piece) {
  ++puts_;
  if (refused_put_ != 0 && (refusing_ == Refusing::that_one_only ? puts_ == refused_put_ : puts_ >= refused_put_)) {
    return false;
  }
  const std::size_t end = static_cast<std::size_t>(offset) + piece.size();
  if (image_.size() < end) {
    image_.resize(end, 0);
    times_put_.resize(end, 0);
  }
  std::copy(piece.begin(), piece.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
  for (std::size_t i = static_cast<std::size_t>(offset); i < end; ++i) ++times_put_[i];
  return true;
}

bool FileImageSink::each_byte_put_once() const {
  return std::all_of(times_put_.begin(), times_put_.end(), [](std::uint8_t times) { return times == 1; });
}

}  // namespace naldrix::testing
