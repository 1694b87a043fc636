#pragma once

// A new file under one of the program's temporary names beside a target
// (system/files/temporary_name.h), as the Windows file layer creates one.

#include <windows.h>

#include <utility>

#include "system/paths/native_path.h"
#include "system/processes/processes.h"
#include "system/files/temporary_name.h"
#include "system/paths/windows_path.h"

namespace naldrix::system {

// Creates a file under a temporary name beside `target` that nothing held
// before, opened for `access`, shared with no one, with the attributes and
// flags `attributes`: its handle, and its name (its long path form) in
// `name`; INVALID_HANDLE_VALUE where none can be created there.
inline HANDLE create_temporary_file(const NativePath& target, DWORD access, DWORD attributes, NativePath& name) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    NativePath tried = long_path_form(temporary_name(target, GetCurrentProcessId(), random_number()));
    const HANDLE handle = CreateFileW(tried.c_str(), access, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      name = std::move(tried);
      return handle;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace naldrix::system
