#include "batch/machine_hoop.h"

#include <cstddef>
#include <iterator>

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

// "130x180": a hoop as --hoop takes it.
std::string option_text(HoopSize hoop) { return std::to_string(hoop.width_mm) + "x" + std::to_string(hoop.height_mm); }

}  // namespace

std::optional<HoopSize> machine_hoop_of(std::string_view text) {
  for (const HoopSize hoop : kMachineHoops) {
    if (text == option_text(hoop) || text == option_text({hoop.height_mm, hoop.width_mm})) return hoop;
  }
  return std::nullopt;
}

std::string machine_hoops_text(const Texts& texts) {
  std::string first;
  for (std::size_t i = 0; i + 1 < std::size(kMachineHoops); ++i) {
    if (i > 0) first += ", ";
    first += option_text(kMachineHoops[i]);
  }
  return texts(Message::list_or, {{"first", first}, {"last", option_text(kMachineHoops[std::size(kMachineHoops) - 1])}});
}

bool needs_larger_hoop(HoopSize design_hoop, HoopSize machine) { return rank_of(design_hoop) > rank_of(machine); }

}  // namespace naldrix::batch
