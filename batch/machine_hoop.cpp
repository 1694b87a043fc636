#include "batch/machine_hoop.h"

#include <cstddef>

namespace naldrix::batch {

namespace {

// The place of a hoop among the four, upright or turned; past the last for
// one that is none of them.
std::size_t rank_of(HoopSize hoop) {
  std::size_t rank = 0;
  for (const HoopSize machine : kMachineHoops) {
    if (machine == hoop || machine == HoopSize{hoop.height_mm, hoop.width_mm}) return rank;
    ++rank;
  }
  return rank;
}

}  // namespace

std::optional<HoopSize> machine_hoop_of(std::string_view text) {
  for (const HoopSize hoop : kMachineHoops) {
    for (const HoopSize named : {hoop, HoopSize{hoop.height_mm, hoop.width_mm}}) {
      if (text == std::to_string(named.width_mm) + "x" + std::to_string(named.height_mm)) return hoop;
    }
  }
  return std::nullopt;
}

bool needs_larger_hoop(HoopSize design_hoop, HoopSize machine) { return rank_of(design_hoop) > rank_of(machine); }

std::string hoop_text(HoopSize hoop) {
  return std::to_string(hoop.width_mm) + " \xc3\x97 " + std::to_string(hoop.height_mm) + " mm";  // U+00D7
}

}  // namespace naldrix::batch
