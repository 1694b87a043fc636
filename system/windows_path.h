#pragma once

// The form of a path that the wide file functions of Windows take at any
// length: a path of MAX_PATH units or more is made absolute and given the
// \\?\ prefix (\\?\UNC\ for a share), which lifts the limit.

#include "system/native_path.h"

namespace naldrix::system {

NativePath long_path_form(const NativePath& path);

// The path made absolute (GetFullPathNameW); the path itself when that fails.
NativePath full_path_of(const NativePath& path);

}  // namespace naldrix::system
