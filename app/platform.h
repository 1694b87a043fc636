#pragma once

// The two services of the platform that the front end uses. Windows has the
// real file-open dialog and message box; other systems have a console
// stand-in for each.

#include <cstddef>
#include <span>

namespace naldrix::platform {

// The dialog's path buffer holds this many characters, terminator included.
inline constexpr std::size_t kDialogPathCapacity = 1024;

inline constexpr char kDialogTitle[] = "Selecteer PEC bestand";

// Lets the user choose one PEC file. `path` holds "*.PEC" on entry and the
// chosen file's full path on success. Returns false when the user cancelled.
bool choose_pec_file(std::span<char> path);

// Shows `message` under `caption` and returns when the user has seen it.
void show_message(const char* caption, const char* message);

}  // namespace naldrix::platform
