#pragma once

// The design name that a version 4 header takes from the input path.

#include <cstddef>
#include <string_view>

namespace naldrix {

// The longest design name a short string can hold.
inline constexpr std::size_t kMaxDesignNameLength = 255;

// The file name: the text after the last '\' or '/'.
std::string_view file_name_of(std::string_view path);

// The design name of a version 4 header: the file name without the text
// from its last '.' on, cut to kMaxDesignNameLength bytes.
std::string_view design_name_of(std::string_view path);

}  // namespace naldrix
