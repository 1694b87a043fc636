#pragma once

// Memory for the converter in tests: the heap, or the heap up to a limit.

#include <cstddef>

#include "naldrix.h"
#include "system/memory/heap_memory.h"

namespace naldrix::testing {

inline Memory& heap() { return system::heap_memory(); }

// Gives blocks while the bytes held stay within `limit`, then refuses: a
// conversion running out of memory at any point.
class LimitedMemory final : public Memory {
 public:
  explicit LimitedMemory(std::size_t limit) : limit_(limit) {}
  void* resize(void* block, std::size_t size) override;
  std::size_t held() const { return held_; }

 private:
  std::size_t limit_;
  std::size_t held_ = 0;
};

}  // namespace naldrix::testing
