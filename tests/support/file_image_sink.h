#pragma once

// A FileSink for tests: the file that the pieces make, put together in
// memory, and how they came.

#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "tests/support/pec_builder.h"

namespace naldrix::testing {

class FileImageSink final : public FileSink {
 public:
  // Which pieces a sink refuses from its `refused_put`th on.
  enum class Refusing { from_then_on, that_one_only };

  // A sink that refuses its `refused_put`th piece (counted from 1) and every
  // one after it, or that piece alone; 0: none.
  explicit FileImageSink(std::size_t refused_put = 0, Refusing refusing = Refusing::from_then_on)
      : refused_put_(refused_put), refusing_(refusing) {}

  bool put(std::uint64_t offset, ByteSpan piece) override;

  // The file that the pieces make.
  const Bytes& image() const { return image_; }
  // True when every byte of the image came in exactly one piece.
  bool each_byte_put_once() const;
  std::size_t puts() const { return puts_; }

 private:
  std::size_t refused_put_;
  Refusing refusing_;
  std::size_t puts_ = 0;
  Bytes image_;
  std::vector<std::uint8_t> times_put_;
};

}  // namespace naldrix::testing
