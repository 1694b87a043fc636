#pragma once

// Reading what naldrix-batch prints, for tests.

#include <cstddef>
#include <map>
#include <string>

namespace naldrix::testing {

// The lines of `output` that begin with `start`.
std::size_t count_lines_starting(const std::string& output, const std::string& start);

// The lines of `output`, each with how often it appears, for looking up
// many lines in a long output.
std::map<std::string, std::size_t> line_counts(const std::string& output);

// The count after `label` in the summary ("  geschreven    12"); SIZE_MAX
// when the summary has no such line. A reason's line is "    reason".
std::size_t summary_count(const std::string& output, const std::string& label);

// The Dutch texts whatever the machine's locale: LANGUAGE, LC_ALL, LC_MESSAGES and LANG unset.
inline const char* const kDefaultLocale[] = {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="};

}  // namespace naldrix::testing
