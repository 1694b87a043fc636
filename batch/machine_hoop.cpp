#include "batch/machine_hoop.h"

#include <cstddef>
#include <iterator>

namespace naldrix::batch {

namespace {

// The place of a hoop among the library's, upright or turned; past the
// last for one that is none of them.
std::size_t rank_of(HoopSize hoop) {
  std::size_t rank = 0;
  for (const Hoop& each : kHoops) {
    if (each.size == hoop || each.size == HoopSize{hoop.height_mm, hoop.width_mm}) return rank;
    ++rank;
  }
  return rank;
}

// "130x180": a hoop as --hoop takes it.
std::string option_text(HoopSize hoop) { return std::to_string(hoop.width_mm) + "x" + std::to_string(hoop.height_mm); }

}  // namespace

std::optional<HoopSize> machine_hoop_of(std::string_view text) {
  for (const Hoop& hoop : kHoops) {
    if (text == option_text(hoop.size) || text == option_text({hoop.size.height_mm, hoop.size.width_mm})) {
      return hoop.size;
    }
  }
  return std::nullopt;
}

std::string machine_hoops_text(const Texts& texts) {
  std::string first;
  for (std::size_t i = 0; i + 1 < std::size(kHoops); ++i) {
    if (i > 0) first += ", ";
    first += option_text(kHoops[i].size);
  }
  return texts(Message::list_or, {{"first", first}, {"last", option_text(kHoops[std::size(kHoops) - 1].size)}});
}

bool needs_larger_hoop(HoopSize design_hoop, HoopSize machine) { return rank_of(design_hoop) > rank_of(machine); }

}  // namespace naldrix::batch
