#pragma once

// Lines of prose laid out for the terminal they are shown on: broken
// between words to its width, never inside a word, and never inside the
// part of a line that names a file, which stays whole on its line however
// long it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace naldrix::batch {

// `lead` (a label and a file's path, "  geweigerd: map/roos.pec:"), then the
// words of `prose` after a blank, as one line where it fits in `width`
// columns, else its words on the lines after it, each begun with `indent`
// blanks. An empty `lead` lays out prose alone. A width of 0 (no terminal)
// lays out one line. Ends with '\n'.
std::string laid_out(std::string_view lead, std::string_view prose, std::size_t indent, std::size_t width);

// The columns that UTF-8 text takes on a terminal: one for each character,
// two for a wide one (Chinese, Japanese, Korean, the full-width forms).
std::size_t columns(std::string_view text);

}  // namespace naldrix::batch
