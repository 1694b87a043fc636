#include "system/paths/windows_path.h"

#include <windows.h>

namespace naldrix::system {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kObjectPrefix = L"\\??\\";
constexpr std::wstring_view kLongSharePrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kSharePrefix = L"\\\\";
// Shorter full paths work as they are; the limit counts the terminator, and
// folders stop 12 units earlier.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;
// CreateFileW opens the console for these names, whole and in any case,
// before it looks at them as paths.
constexpr std::wstring_view kConsoleNames[] = {L"CONIN$", L"CONOUT$", L"CONERR$"};

bool names_system_namespace(NativePathView path) {
  return path.starts_with(kLongPrefix) || path.starts_with(kDevicePrefix) || path.starts_with(kObjectPrefix);
}

wchar_t ascii_upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool equal_ignoring_ascii_case(NativePathView a, NativePathView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

// The absolute form of `path` (its '/' made '\', "." and ".." resolved)
// and where its last part begins; false when the system cannot form it.
bool full_path_of(const NativePath& path, NativePath& full, std::size_t& name_at) {
  if (path.empty()) return false;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.assign(size, L'\0');
  wchar_t* name = nullptr;
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), &name);
  if (length == 0 || length >= size) return false;
  name_at = name == nullptr ? length : static_cast<std::size_t>(name - full.data());
  full.resize(length);
  return true;
}

// True when the first part of a literal path, after its prefix, names a
// place of files: a drive ("C:"), a share ("UNC") or a volume
// ("Volume{...}"), each followed by '\' or nothing.
bool names_place_of_files(NativePathView rest) {
  const NativePathView first = rest.substr(0, rest.find(L'\\'));
  const wchar_t letter = first.empty() ? L'\0' : ascii_upper(first[0]);
  const bool drive = first.size() == 2 && first[1] == L':' && letter >= L'A' && letter <= L'Z';
  constexpr NativePathView kVolume = L"Volume{";
  const bool volume = first.size() > kVolume.size() && first.back() == L'}' &&
                      equal_ignoring_ascii_case(first.substr(0, kVolume.size()), kVolume);
  return drive || volume || equal_ignoring_ascii_case(first, L"UNC");
}

}  // namespace

NativePath full_path_of(const NativePath& path) {
  NativePath full;
  std::size_t name_at = 0;
  return full_path_of(path, full, name_at) ? full : path;
}

NativePath long_path_form(const NativePath& path) {
  NativePath full;
  std::size_t name_at = 0;
  if (names_system_namespace(path) || !full_path_of(path, full, name_at)) return path;
  if (full.size() < kShortPathLimit) return path;
  if (names_system_namespace(full)) return full;
  if (full.starts_with(kSharePrefix)) return NativePath(kLongSharePrefix) + full.substr(kSharePrefix.size());
  return NativePath(kLongPrefix) + full;
}

bool is_literal_path(NativePathView path) { return path.starts_with(kLongPrefix) || path.starts_with(kObjectPrefix); }

bool leads_to_device(const NativePath& path) {
  for (const NativePathView console : kConsoleNames) {
    if (equal_ignoring_ascii_case(path, console)) return true;
  }
  // The system's own clean-up of the path is what turns a reserved name,
  // or "//./", into the device namespace.
  const NativePath full = is_literal_path(path) ? path : full_path_of(path);
  if (full.starts_with(kDevicePrefix)) return true;
  if (is_literal_path(full)) return !names_place_of_files(NativePathView(full).substr(kLongPrefix.size()));
  return false;
}

}  // namespace naldrix::system
