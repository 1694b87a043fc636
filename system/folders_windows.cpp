#include <windows.h>

#include "system/folders.h"
#include "system/windows_path.h"

namespace naldrix::system {

namespace {

constexpr DWORD kNoFile = INVALID_FILE_ATTRIBUTES;

// A folder that is a link (a junction or a symbolic link) counts as
// `other`, so that a search follows no such link.
PathKind kind_of(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return PathKind::file;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::other;
  return PathKind::folder;
}

class FolderSearch {
 public:
  explicit FolderSearch(const NativePath& pattern, WIN32_FIND_DATAW& data)
      : handle_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH)) {}
  ~FolderSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::uint64_t size_of(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

}  // namespace

PathKind path_kind(const NativePath& path, std::uint64_t& size) {
  size = 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(long_path_form(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::missing : PathKind::other;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::folder;
  size = size_of(data.nFileSizeHigh, data.nFileSizeLow);
  return PathKind::file;
}

bool list_folder(const NativePath& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW data;
  const FolderSearch search(long_path_form(joined_path(folder, L"*")), data);
  if (search.get() == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.name = NativePath(name);
    entry.kind = data.dwFileAttributes == kNoFile ? PathKind::other : kind_of(data.dwFileAttributes);
    if (entry.kind == PathKind::file) entry.size = size_of(data.nFileSizeHigh, data.nFileSizeLow);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search.get(), &data));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

NativePath joined_path(NativePathView folder, NativePathView name) {
  NativePath path(folder);
  if (!path.empty() && !is_folder_separator(path.back()) && path.back() != L':') path.push_back(L'\\');
  path += name;
  return path;
}

bool is_folder_separator(NativePath::value_type c) { return c == L'\\' || c == L'/'; }

bool remove_file(const NativePath& path) { return DeleteFileW(long_path_form(path).c_str()) != 0; }

NativePath absolute_path(const NativePath& path) { return full_path_of(path); }

}  // namespace naldrix::system
