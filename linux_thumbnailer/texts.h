#pragma once

// What the thumbnailer says, in Dutch or in English (as the batch program
// chooses: batch::language_from_environment).

#include <string_view>

namespace naldrix::thumbnailer {

struct Texts {
  std::string_view usage;
  std::string_view bad_command_line;
  std::string_view bad_size;   // followed by the largest size
  std::string_view bad_input;  // the input or output is no local file
  std::string_view unreadable;  // each followed by ": " and the path
  std::string_view no_design;
  std::string_view unwritable;
  std::string_view no_png;
};

const Texts& thumbnailer_texts();

}  // namespace naldrix::thumbnailer
