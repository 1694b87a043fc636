#include "pec/byte_block.h"

#include <cstdlib>
#include <utility>

namespace naldrix {

ByteBlock::~ByteBlock() { std::free(data_); }

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ByteBlock ByteBlock::allocate(std::size_t size) {
  ByteBlock block;
  block.resize(size);
  return block;
}

bool ByteBlock::resize(std::size_t new_size) {
  if (new_size == 0) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    return true;
  }
  void* moved = std::realloc(data_, new_size);
  if (moved == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(moved);
  size_ = new_size;
  return true;
}

}  // namespace naldrix
