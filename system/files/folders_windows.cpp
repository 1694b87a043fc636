#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "system/files/file_handle_windows.h"
#include "system/files/folders.h"
#include "system/processes/system_library_windows.h"
#include "system/paths/windows_path.h"

namespace naldrix::system {

using windows::FileHandle;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder's entries are read in blocks of this many bytes.
constexpr DWORD kListingBlockBytes = 64 * 1024;

std::uint64_t size_of(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

// Opens what `path` names, a file or a folder, to look at it: no data is
// read, and a path that leads to a device is not opened at all (false,
// ERROR_INVALID_NAME). Links are followed unless `flags` holds
// FILE_FLAG_OPEN_REPARSE_POINT.
HANDLE open_to_look_at(const NativePath& path, DWORD access, DWORD flags) {
  if (leads_to_device(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(long_path_form(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// What `path` names, following links; false where it cannot be looked at
// (`missing` tells whether nothing is there).
bool information_of(const NativePath& path, BY_HANDLE_FILE_INFORMATION& info, bool& missing) {
  const FileHandle handle(open_to_look_at(path, FILE_READ_ATTRIBUTES, 0));
  const DWORD error = GetLastError();
  missing = !handle.is_open() && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
  return handle.is_open() && GetFileInformationByHandle(handle.get(), &info);
}

// The user running this program as the owner of files: the token's user,
// and the owner that the token gives new files (for an administrator's
// elevated token the Administrators group). The functions come from
// advapi32, which naldrix.exe does not import.
class UserAsOwner {
 public:
  UserAsOwner() {
    const auto open_token =
        windows::system_function<decltype(&OpenProcessToken)>(L"advapi32.dll", "OpenProcessToken");
    const auto token_information =
        windows::system_function<decltype(&GetTokenInformation)>(L"advapi32.dll", "GetTokenInformation");
    get_security_info_ = windows::system_function<decltype(&GetSecurityInfo)>(L"advapi32.dll", "GetSecurityInfo");
    equal_sid_ = windows::system_function<decltype(&EqualSid)>(L"advapi32.dll", "EqualSid");
    HANDLE token = nullptr;
    if (open_token == nullptr || token_information == nullptr) return;
    if (!open_token(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    read_token(token_information, token, TokenUser, user_);
    read_token(token_information, token, TokenOwner, owner_);
    CloseHandle(token);
  }

  // True when the open file `file` belongs to the user.
  bool owns(HANDLE file) const {
    if (get_security_info_ == nullptr || equal_sid_ == nullptr || user_.empty()) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (get_security_info_(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor) != ERROR_SUCCESS) {
      return false;
    }
    const PSID user = reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid;
    const PSID default_owner = owner_.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner_.data())->Owner;
    const bool own = owner != nullptr && (equal_sid_(owner, user) ||
                                          (default_owner != nullptr && equal_sid_(owner, default_owner)));
    LocalFree(descriptor);
    return own;
  }

 private:
  using TokenInformation = decltype(&GetTokenInformation);

  static void read_token(TokenInformation token_information, HANDLE token, TOKEN_INFORMATION_CLASS kind,
                         std::vector<unsigned char>& bytes) {
    DWORD size = 0;
    token_information(token, kind, nullptr, 0, &size);
    if (size == 0) return;
    bytes.resize(size);
    if (!token_information(token, kind, bytes.data(), size, &size)) bytes.clear();
  }

  decltype(&GetSecurityInfo) get_security_info_ = nullptr;
  decltype(&EqualSid) equal_sid_ = nullptr;
  std::vector<unsigned char> user_;   // a TOKEN_USER
  std::vector<unsigned char> owner_;  // a TOKEN_OWNER
};

bool owned_by_user(HANDLE file) {
  static const UserAsOwner user;
  return user.owns(file);
}

// An entry that the listing cannot tell by itself: a link, which counts as
// what it leads to (a link to a folder as `other`, one that leads nowhere as
// `missing`), or a file on a file system that lists no file indexes.
FolderEntry entry_looked_at(const NativePath& folder, NativePathView name) {
  FolderEntry entry;
  entry.name = NativePath(name);
  const PathKind kind = path_kind(joined_path(folder, name), entry.size, entry.identity);
  entry.kind = kind == PathKind::folder ? PathKind::other : kind;
  if (entry.kind != PathKind::file) entry.size = 0, entry.identity = {};
  return entry;
}

bool is_dot_or_dot_dot(NativePathView name) { return name == L"." || name == L".."; }

FolderEntry entry_of(const NativePath& folder, const FILE_ID_BOTH_DIR_INFO& item, DWORD volume) {
  const NativePathView name(item.FileName, item.FileNameLength / sizeof(wchar_t));
  const DWORD attributes = item.FileAttributes;
  FolderEntry entry;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    entry.name = NativePath(name);
    // A folder that is a link (a junction or a symbolic link) counts as
    // `other`, so that a search follows no such link.
    entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? PathKind::other : PathKind::folder;
    return entry;
  }
  // A file system whose file indexes do not fit the listing gives 0 or -1.
  const LONGLONG index = item.FileId.QuadPart;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || index == 0 || index == -1) {
    return entry_looked_at(folder, name);
  }
  entry.name = NativePath(name);
  entry.kind = PathKind::file;
  entry.size = static_cast<std::uint64_t>(item.EndOfFile.QuadPart);
  entry.identity = {volume, static_cast<std::uint64_t>(index)};
  return entry;
}

// The entries read in blocks through the folder's handle, each file's index
// with it; false where the file system does not list them so.
bool read_listing(const NativePath& folder, std::vector<FolderEntry>& entries) {
  const FileHandle handle(open_to_look_at(folder, FILE_LIST_DIRECTORY, 0));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.is_open() || !GetFileInformationByHandle(handle.get(), &info)) return false;
  std::vector<LONGLONG> block(kListingBlockBytes / sizeof(LONGLONG));  // aligned as the records need
  FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
  std::vector<FolderEntry> found;
  while (GetFileInformationByHandleEx(handle.get(), next, block.data(), kListingBlockBytes)) {
    next = FileIdBothDirectoryInfo;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    for (DWORD at = 0;;) {
      const auto& item = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
      if (!is_dot_or_dot_dot(NativePathView(item.FileName, item.FileNameLength / sizeof(wchar_t)))) {
        found.push_back(entry_of(folder, item, info.dwVolumeSerialNumber));
      }
      if (item.NextEntryOffset == 0) break;
      at += item.NextEntryOffset;
    }
  }
  if (GetLastError() != ERROR_NO_MORE_FILES) return false;
  for (FolderEntry& entry : found) entries.push_back(std::move(entry));
  return true;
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

// The entries by a search of the folder, for a file system that does not
// list file indexes: each file is then looked at on its own.
bool search_listing(const NativePath& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW data;
  const FolderSearch search(long_path_form(joined_path(folder, L"*")), data);
  if (search.get() == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const NativePathView name = data.cFileName;
    if (is_dot_or_dot_dot(name)) continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      entries.push_back(entry_looked_at(folder, name));
      continue;
    }
    FolderEntry entry;
    entry.name = NativePath(name);
    entry.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? PathKind::other : PathKind::folder;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search.get(), &data));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace

PathKind path_kind(const NativePath& path, std::uint64_t& size, FileIdentity& identity) {
  size = 0;
  identity = {};
  BY_HANDLE_FILE_INFORMATION info;
  bool missing = false;
  if (!information_of(path, info, missing)) return missing ? PathKind::missing : PathKind::other;
  identity = windows::identity_from(info);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::folder;
  size = size_of(info.nFileSizeHigh, info.nFileSizeLow);
  return PathKind::file;
}

std::optional<FileIdentity> identity_of(const NativePath& path) {
  BY_HANDLE_FILE_INFORMATION info;
  bool missing = false;
  if (!information_of(path, info, missing)) return std::nullopt;
  return windows::identity_from(info);
}

bool is_own_regular_file(const NativePath& path) {
  const FileHandle handle(open_to_look_at(path, FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_FLAG_OPEN_REPARSE_POINT));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.is_open() || GetFileType(handle.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle.get(), &info)) {
    return false;
  }
  constexpr DWORD kNoPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return (info.dwFileAttributes & kNoPlainFile) == 0 && info.nNumberOfLinks == 1 && owned_by_user(handle.get());
}

// The invariant upper case of the system's own tables, in which the file
// systems of Windows compare names.
NativePath case_folded(NativePathView name) {
  if (name.empty()) return {};
  const int length = static_cast<int>(name.size());
  const int size =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return NativePath(name);
  NativePath folded(static_cast<std::size_t>(size), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, folded.data(), size, nullptr, nullptr, 0);
  return folded;
}

bool folder_ignores_case(const NativePath& folder, NativePathView) {
  // FILE_INFO_BY_HANDLE_CLASS FileCaseSensitiveInfo and its flag, from
  // Windows 10 1803 on; a system without it ignores case everywhere.
  constexpr auto kCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
  constexpr ULONG kCaseSensitiveFolder = 0x1;
  const FileHandle handle(open_to_look_at(folder, FILE_READ_ATTRIBUTES, 0));
  ULONG flags = 0;
  if (!handle.is_open() || !GetFileInformationByHandleEx(handle.get(), kCaseSensitiveInfo, &flags, sizeof flags)) {
    return true;
  }
  return (flags & kCaseSensitiveFolder) == 0;
}

bool list_folder(const NativePath& folder, std::vector<FolderEntry>& entries, NameTest, std::size_t) {
  // A folder named like a device (COM1) is reached by no name that leads
  // there.
  if (leads_to_device(folder)) return false;
  return read_listing(folder, entries) || search_listing(folder, entries);
}

void look_at_entries(const NativePath&, std::span<FolderEntry>) {}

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
