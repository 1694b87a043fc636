#pragma once

// Which PES version, and so which hoop, a design gets from its size, and
// whether it fits that hoop only turned.

#include <cstdint>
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

inline constexpr HoopClass kHoopClasses[] = {
    {PesVersion::v1, 1300, 1800},   // 100 x 100 and 130 x 180 mm
    {PesVersion::v4, 1600, 2600},   // 160 x 260 mm
    {PesVersion::v55, 3000, 2000},  // 300 x 200 mm
};

// Version 1 names one of two hoops: the small one takes designs up to
// 1000 x 1000 (0.1 mm) as they lie, the other is the version's hoop class.
inline constexpr HoopSize kSmallHoop = {100, 100};
inline constexpr std::uint16_t kSmallHoopLimit_01mm = 1000;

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
