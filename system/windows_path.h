#pragma once

// Paths as the wide file functions of Windows take them at any length.

#include "system/native_path.h"

namespace naldrix::system {

// The path to hand the file functions: as given while its full form is
// shorter than MAX_PATH, else the full form with the prefix \\?\ (or
// \\?\UNC\ for a share), which lifts the limit. A path that already names the
// system's own namespace (\\?\, \\.\ or \??\) is kept as it is.
NativePath long_path_form(const NativePath& path);


// The path made absolute (GetFullPathNameW); the path itself when that fails.
NativePath full_path_of(const NativePath& path);

}  // namespace naldrix::system
