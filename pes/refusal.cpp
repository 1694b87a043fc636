#include <array>

#include "naldrix.h"

namespace naldrix {

namespace {

struct RefusalEntry {
  std::string_view name;
  ResultCode code;
};

// By the reason's number.
constexpr std::array<RefusalEntry, kRefusalCount> kRefusals = {{
    {"none", kResultOk},
    {"too_short", kResultNotConvertible},
    {"not_pec", kResultNotConvertible},
    {"larger_than_every_hoop", kResultNotConvertible},
    {"no_end_mark", kResultNotConvertible},
    {"thumbnails_inside_stream", kResultNotConvertible},
    {"thumbnails_past_end", kResultNotConvertible},
    {"more_color_changes_than_announced", kResultNotConvertible},
    {"end_mark_inside_color_change", kResultNotConvertible},
    {"count_too_large", kResultNotConvertible},
    {"file_too_large", kResultNotConvertible},
    {"read_incomplete", kResultNotConvertible},
    {"output_replaces_input", kResultFileError},
    {"input_unreadable", kResultFileError},
    {"output_unwritable", kResultFileError},
    {"output_protected", kResultFileError},
    {"out_of_memory", kResultFileError},
    {"out_of_order", kResultFileError},
}};

const RefusalEntry& entry_of(Refusal refusal) {
  const auto index = static_cast<std::size_t>(refusal);
  return index < kRefusals.size() ? kRefusals[index] : kRefusals[static_cast<std::size_t>(Refusal::out_of_memory)];
}

}  // namespace

ResultCode result_code_of(Refusal refusal) { return entry_of(refusal).code; }

std::string_view refusal_name(Refusal refusal) { return entry_of(refusal).name; }

bool concerns_output(Refusal refusal) {
  return refusal == Refusal::none || refusal == Refusal::output_replaces_input ||
         refusal == Refusal::output_unwritable || refusal == Refusal::output_protected;
}

}  // namespace naldrix
