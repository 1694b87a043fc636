#include "system/windows_path.h"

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

bool names_system_namespace(NativePathView path) {
  return path.starts_with(kLongPrefix) || path.starts_with(kDevicePrefix) || path.starts_with(kObjectPrefix);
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

}  // namespace naldrix::system
