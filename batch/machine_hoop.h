#pragma once

// The largest hoop of the user's machine (--hoop): one of the library's
// hoops (kHoops, include/naldrix_hoops.def). They hold one another, each
// turned where needed, so that a design that the conversion places in a
// larger hoop than the machine's fits none of the machine's.

#include <optional>
#include <string>
#include <string_view>

#include "batch/convert_design.h"
#include "batch/texts.h"
#include "naldrix.h"

namespace naldrix::batch {

// "130x180" (also "180x130") as one of the hoops; nothing for any other
// text.
std::optional<HoopSize> machine_hoop_of(std::string_view text);

// "100x100, 130x180, 160x260 or 300x200": the hoops as --hoop takes them.
std::string machine_hoops_text(const Texts& texts);

// Whether the design, placed in `design_hoop` (ConversionFacts::hoop),
// needs a larger hoop than `machine`, the machine's largest.
bool needs_larger_hoop(HoopSize design_hoop, HoopSize machine);

// A design written (in a dry run: to be) that needs a larger hoop than
// `machine`, where one was given.
inline bool written_for_larger_hoop(const DesignResult& result, std::optional<HoopSize> machine) {
  return result.outcome == Outcome::written && result.converted && machine && needs_larger_hoop(result.facts.hoop, *machine);
}

}  // namespace naldrix::batch
