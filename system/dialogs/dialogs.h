#pragma once

// The file-open dialog and the message box of the program naldrix. Windows
// has the real dialog and box; other systems have a console stand-in for
// each.

#include <cstddef>
#include <optional>

#include "system/paths/native_path.h"

namespace naldrix::system {

// The dialog's path buffer holds this many characters, terminator included.
inline constexpr std::size_t kDialogPathCapacity = 1024;

// Lets the user choose one PEC file in a dialog titled `title` (UTF-8): its
// full path, or nothing when the user cancelled.
std::optional<NativePath> choose_pec_file(const char* title);

// Shows the path `message` under `caption` and returns when the user has
// seen it.
void show_message(const char* caption, const NativePath& message);

}  // namespace naldrix::system
