#pragma once

// How the program names what became of one file, in the line it prints
// for it.

#include <cstddef>
#include <string>

#include "batch/convert_design.h"
#include "batch/texts.h"

namespace naldrix::batch {

// The message of what became of a file: "geschreven", "zou schrijven",
// "geweigerd", ...; its forms by a count.
Message outcome_message(Outcome outcome, bool dry_run);
// Its words for `count` files, "geschreven, met waarschuwing" where they
// were `warned`; the form for one stands before a file's name.
std::string outcome_label(const Texts& texts, Outcome outcome, bool dry_run, bool warned = false,
                          std::uint64_t count = 1);
// "geschreven, voor een grotere ring": the same for `count` written files
// that need a larger hoop than the machine's.
std::string larger_hoop_label(const Texts& texts, bool dry_run, std::uint64_t count = 1);

// "geweigerd: map/roos.pec: het ontwerp is afgebroken: ...": the output
// path for a written or kept file and for a refusal that concerns the
// output, else the input path; why, in words, or for a skipped file the
// file it yields to. Every path shown safely. Begun with `indent` and laid
// out for a terminal `width` columns wide (0: one line; the path stays
// whole on its line); ends with '\n'.
std::string file_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                      std::string_view indent = {}, std::size_t width = 0);

// "geschreven, voor een grotere ring: map/roos.pes: vraagt de ring van
// 160 × 260 mm": a written design that needs a larger hoop than the
// machine's, laid out as file_line lays out its line.
std::string larger_hoop_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                             std::string_view indent = {}, std::size_t width = 0);

}  // namespace naldrix::batch
