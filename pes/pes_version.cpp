/*
 * Picks a hoop by comparing a design's width and height with the limits in kHoopClasses, in both
 * orientations. The version from choose_pes_version is what the other two functions expect.
 */
#include "pes/pes_version.h"

namespace naldrix {

namespace {

const HoopClass& hoop_class_of(PesVersion version) {
  for (const HoopClass& hoop : kHoopClasses) {
    if (hoop.version == version) return hoop;
  }
  return kHoopClasses[0];
}

bool fits_upright(const HoopClass& hoop, std::uint16_t w, std::uint16_t h) {
  return w <= hoop.max_width_01mm && h <= hoop.max_height_01mm;
}

bool fits_turned(const HoopClass& hoop, std::uint16_t w, std::uint16_t h) {
  return h <= hoop.max_width_01mm && w <= hoop.max_height_01mm;
}

}  // namespace

std::optional<PesVersion> choose_pes_version(std::uint16_t width_01mm, std::uint16_t height_01mm) {
  // Table order decides, and a turned fit in an earlier class wins over an upright one later: 1700
  // x 1200 gets v1, turned.
  for (const HoopClass& hoop : kHoopClasses) {
    if (fits_upright(hoop, width_01mm, height_01mm) || fits_turned(hoop, width_01mm, height_01mm)) {
      return hoop.version;
    }
  }
  return std::nullopt;
}

// Tests only the upright fit, so the version must be one that the design fits in some orientation.
bool needs_quarter_turn(PesVersion version, std::uint16_t width_01mm, std::uint16_t height_01mm) {
  return !fits_upright(hoop_class_of(version), width_01mm, height_01mm);
}

HoopSize hoop_of(PesVersion version, std::uint16_t width_01mm, std::uint16_t height_01mm) {
  if (version == PesVersion::v1 && width_01mm <= kSmallHoopLimit_01mm &&
      height_01mm <= kSmallHoopLimit_01mm) {
    return kSmallHoop;
  }
  const HoopClass& hoop = hoop_class_of(version);
  // Tenths of a millimetre to millimetres: 1300 becomes 130.
  return {static_cast<std::uint16_t>(hoop.max_width_01mm / 10),
          static_cast<std::uint16_t>(hoop.max_height_01mm / 10)};
}

}  // namespace naldrix
