#pragma once

// Which PES version, and so which hoop, a design gets from its size, and
// whether it fits that hoop only turned.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "naldrix.h"

namespace naldrix {

// The largest design that a version's hoop takes upright, in 0.1 mm; a
// design also fits when turned by a quarter turn.
struct HoopClass {
  PesVersion version;
  std::uint16_t max_width_01mm;
  std::uint16_t max_height_01mm;
};

// The hoop classes, smallest first: of each version, its last hoop in
// kHoops.
inline constexpr bool is_last_of_its_version(std::size_t index) {
  return index + 1 == std::size(kHoops) || kHoops[index + 1].version != kHoops[index].version;
}
inline constexpr std::size_t kHoopClassCount = [] {
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size(kHoops); ++i) count += is_last_of_its_version(i) ? 1 : 0;
  return count;
}();
inline constexpr std::array<HoopClass, kHoopClassCount> kHoopClasses = [] {
  std::array<HoopClass, kHoopClassCount> classes{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(kHoops); ++i) {
    if (!is_last_of_its_version(i)) continue;
    classes[next++] = {kHoops[i].version, static_cast<std::uint16_t>(10 * kHoops[i].size.width_mm),
                       static_cast<std::uint16_t>(10 * kHoops[i].size.height_mm)};
  }
  return classes;
}();

// Version 1 names one of two hoops: the small one, the first of kHoops,
// takes designs up to its size as they lie, the other is the version's
// hoop class.
inline constexpr HoopSize kSmallHoop = kHoops[0].size;
inline constexpr std::uint16_t kSmallHoopLimit_01mm = 10 * kSmallHoop.width_mm;
static_assert(kHoops[0].version == PesVersion::v1 && kSmallHoop.width_mm == kSmallHoop.height_mm);

// The first version whose hoop the design fits, upright or turned; nothing
// when it fits none. Sizes are unsigned: 0x8000 is a large width.
std::optional<PesVersion> choose_pes_version(std::uint16_t width_01mm, std::uint16_t height_01mm);

// True when the design fits the version's hoop only turned.
bool needs_quarter_turn(PesVersion version, std::uint16_t width_01mm, std::uint16_t height_01mm);

// The quarter turns that a design fitting the version's hoop only turned is
// given: one for versions 1 and 4, three for version 55.
inline constexpr int quarter_turns_of(PesVersion version) { return version == PesVersion::v55 ? 3 : 1; }

// The hoop that a design of this size is placed in for the version, upright
// (a design that fits it only turned is turned, not the hoop).
HoopSize hoop_of(PesVersion version, std::uint16_t width_01mm, std::uint16_t height_01mm);

}  // namespace naldrix
