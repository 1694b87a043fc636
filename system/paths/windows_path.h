#pragma once

// Paths as the wide file functions of Windows take them at any length, and
// the paths that lead to no file on a volume.

#include "system/paths/native_path.h"

namespace naldrix::system {

// The path to hand the file functions: as given while its full form is
// shorter than MAX_PATH, else the full form with the prefix \\?\ (or
// \\?\UNC\ for a share), which lifts the limit. A path that already names the
// system's own namespace (\\?\, \\.\ or \??\) is kept as it is.
NativePath long_path_form(const NativePath& path);

// The path made absolute (GetFullPathNameW); the path itself when that fails.
NativePath full_path_of(const NativePath& path);

// True when `path` is taken literally, with no clean-up of its form: it
// begins with \\?\ or \??\.
bool is_literal_path(NativePathView path);

// True when the system would open a device for `path`, or something else
// that is no file or folder on a volume: a path in the device namespace
// (\\.\COM1, \\.\pipe\x), a reserved name in any folder and with any
// extension (COM1.pec, nul.pec, which the system itself turns into
// \\.\COM1), the console's names, and a literal path whose first part is
// not a drive (C:), a share (UNC) or a volume (Volume{...}), such as
// \\?\COM1 or \\?\GLOBALROOT\Device\Null. Decided by the name alone,
// without opening anything: opening a device can have effects or wait.
bool leads_to_device(const NativePath& path);

}  // namespace naldrix::system
