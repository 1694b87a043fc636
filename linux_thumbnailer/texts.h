#pragma once

// What the thumbnailer says, in Dutch or in English (as the batch program
// chooses: batch::language_from_environment).

#include <string_view>

#include "naldrix.h"

namespace naldrix::thumbnailer {

struct Texts {
  std::string_view usage;
  std::string_view bad_command_line;
  std::string_view bad_size;   // followed by the largest size
  std::string_view bad_input;  // the input or output is no local file
  std::string_view unreadable;  // each after ": " and the path
  std::string_view no_design;
  std::string_view too_heavy;   // a design whose lines would take far too long to draw
  std::string_view unwritable;
  std::string_view no_png;
  // After unreadable or unwritable, following ": ": why, where the system
  // says (a reason of the file layer), what the user can do.
  std::string_view (*cause_text)(Refusal refusal);
};

const Texts& thumbnailer_texts();

}  // namespace naldrix::thumbnailer
