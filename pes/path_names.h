#pragma once

// The names the converter derives from the input path. Paths are
// single-byte texts; both '\' and '/' separate folders.

#include <cstddef>
#include <span>
#include <string_view>

namespace naldrix {

// The longest design name a short string can hold.
inline constexpr std::size_t kMaxDesignNameLength = 255;

// The file name: the text after the last '\' or '/'.
std::string_view file_name_of(std::string_view path);

// The design name of a version 4 header: the file name without the text
// from its last '.' on, cut to kMaxDesignNameLength bytes.
std::string_view design_name_of(std::string_view path);

// Extra room that forming the output path may need: ".pes" after a file
// name without a '.'.
inline constexpr std::size_t kOutputPathGrowth = 4;

// Rewrites the zero-terminated path in `buffer` into the output path: the
// text after the file name's last '.' becomes "pes"; a file name without a
// '.' gains ".pes". Returns false, leaving the buffer as it was, when the
// new text and its terminator do not fit.
bool form_output_path(std::span<char> buffer);

// True when the output path would name the input file itself: the file
// name's extension already reads "pes", in any letter case.
bool output_would_replace_input(std::string_view input_path);

}  // namespace naldrix
