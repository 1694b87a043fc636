#pragma once

// Functions of the system's own libraries, loaded when they are first
// needed rather than imported: naldrix.exe imports kernel32.dll and
// msvcrt.dll alone, so that it starts fast, and a library of the system
// folder is never taken from beside the exe.

#include <windows.h>

namespace naldrix::system::windows {

// A function of a library in the system folder, or null. A system that
// cannot restrict the search to that folder (Windows 7 without its 2011
// update) takes the library from its known DLLs, which are in that folder.
template <typename Function>
Function system_function(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace naldrix::system::windows
