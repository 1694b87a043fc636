#pragma once

// How the program names what became of one file, in the line it prints
// for it.

#include <string>

#include "batch/convert_design.h"
#include "batch/texts.h"

namespace naldrix::batch {

// "geschreven", "zou schrijven", "geweigerd", ...
std::string_view outcome_label(const Texts& texts, Outcome outcome, bool dry_run);

// "geweigerd: map/roos.pec: no_end_mark (de steken lopen ...)": the output
// path for a written or kept file and for a refusal that concerns the
// output, else the input path; the converter's reason with its text, or
// for a skipped file the file it yields to. Every path shown safely.
std::string file_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run);

// "no_end_mark (de steken lopen ...)"
std::string reason_line(const Texts& texts, Refusal refusal);

}  // namespace naldrix::batch
