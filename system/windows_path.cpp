#include "system/windows_path.h"

#include <windows.h>

namespace naldrix::system {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongSharePrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kSharePrefix = L"\\\\";
// Shorter paths work as they are; the limit counts the terminator, and
// folders stop 12 units earlier.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

}  // namespace

NativePath full_path_of(const NativePath& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  NativePath full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

NativePath long_path_form(const NativePath& path) {
  if (path.size() < kShortPathLimit || path.starts_with(kLongPrefix)) return path;
  const NativePath full = full_path_of(path);
  if (full.starts_with(kLongPrefix)) return full;
  if (full.starts_with(kSharePrefix)) return NativePath(kLongSharePrefix) + full.substr(kSharePrefix.size());
  return NativePath(kLongPrefix) + full;
}

}  // namespace naldrix::system
