// Large blocks of the program's heap memory in large pages, where the
// system offers them.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "system/memory/heap_memory.h"

namespace naldrix {
namespace {

bool system_offers_large_pages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// The flags of the mapping that holds `address`, as /proc/self/smaps gives
// them ("rd wr mr mw me ac hg"); empty when no mapping holds it.
std::string mapping_flags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = begin <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

TEST(LargePages, AreAskedForALargeBlockAndNotForASmallOne) {
  if (!system_offers_large_pages()) GTEST_SKIP() << "this system offers no large pages";
  Memory& memory = system::heap_memory();
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // A new block from half a large page on begins at a boundary, and its
  // pages are large ones, up to its last byte.
  for (const std::size_t size : {std::size_t{1} << 20, std::size_t{2'134'412}, std::size_t{12} << 20}) {
    void* block = memory.resize(nullptr, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u) << size;
    EXPECT_NE(mapping_flags(block).find(" hg "), std::string::npos) << size;
    EXPECT_NE(mapping_flags(static_cast<const std::uint8_t*>(block) + size - 1).find(" hg "), std::string::npos)
        << size;
    memory.resize(block, 0);
  }
  // Grown, the new room is asked for too.
  constexpr std::size_t kLarge = std::size_t{12} << 20;
  void* block = memory.resize(nullptr, kLarge);
  ASSERT_NE(block, nullptr);
  block = memory.resize(block, 2 * kLarge);
  ASSERT_NE(block, nullptr);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + 2 * kLarge - 1) & ~(kLargePage - 1);
  EXPECT_NE(mapping_flags(reinterpret_cast<void*>(end - kLargePage)).find(" hg "), std::string::npos);
  memory.resize(block, 0);

  void* small = memory.resize(nullptr, 64 << 10);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(mapping_flags(small).find(" hg "), std::string::npos);
  memory.resize(small, 0);
}

}  // namespace
}  // namespace naldrix
