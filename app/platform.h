#pragma once

// What the front end asks of the platform: the path it was given, the
// file-open dialog and the message box. Windows has the real dialog and box;
// other systems have a console stand-in for each.

#include <cstddef>
#include <optional>

#include "system/native_path.h"

namespace naldrix::platform {

// The dialog's path buffer holds this many characters, terminator included.
inline constexpr std::size_t kDialogPathCapacity = 1024;

inline constexpr char kDialogTitle[] = "Selecteer PEC bestand";

// Lets the user choose one PEC file: its full path, or nothing when the
// user cancelled.
std::optional<system::NativePath> choose_pec_file();

// Shows the path `message` under `caption` and returns when the user has
// seen it.
void show_message(const char* caption, const system::NativePath& message);

}  // namespace naldrix::platform
