#pragma once

// One design of the collection converted: byte for byte what the single
// program writes at the same path, with the same safety.

#include <string>
#include <vector>

#include "batch/find_designs.h"
#include "naldrix.h"

namespace naldrix::batch {

enum class Outcome {
  written,     // the PES file was written (in a dry run: would be)
  kept,        // a file was already at the PES file's path and was left alone (would be)
  refused,     // the converter refused the design or its PES file could not be written
  unreadable,  // the input could not be read
  not_started, // the run was interrupted before it got to the design
  skipped      // another design of the collection makes its PES file (Design::yield)
};

inline constexpr std::size_t kOutcomeCount = 6;

struct ConvertSettings {
  bool keep_existing = false;
  bool dry_run = false;   // reads and converts, writes nothing
  bool picture = false;   // draws the design for the overview page
};

struct DesignResult {
  Outcome outcome = Outcome::not_started;
  Refusal refusal = Refusal::none;
  ConversionFacts facts;
  bool converted = false;  // the facts are those of a whole conversion
  std::string picture;     // an SVG element, when asked for and converted
  std::vector<int> thread_indices;  // the PEC color index of each color block, with the picture
};

// Converts the design, or in a dry run says what the run would do, with
// the same checks; a design that yields is skipped.
DesignResult convert_design(const Design& design, const ConvertSettings& settings);

// Whether the design converted and its stitches span more than its
// header's size: it is written, with a warning.
inline bool has_size_warning(const DesignResult& result) {
  return result.converted && result.facts.exceeds_header_size();
}

// A design written (in a dry run: to be) with a warning, as the summary
// counts and lists it and its line says.
inline bool written_with_warning(const DesignResult& result) {
  return result.outcome == Outcome::written && has_size_warning(result);
}

// Unreadable for a refusal of reading the input, refused for any other.
Outcome outcome_of(Refusal refusal);

}  // namespace naldrix::batch
