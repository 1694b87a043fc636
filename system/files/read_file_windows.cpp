#include <windows.h>

#include "system/files/file_handle_windows.h"
#include "system/files/files.h"
#include "system/paths/windows_path.h"

namespace naldrix::system {

using windows::FileHandle;

namespace {

// ReadFile reads at most this many bytes at once.
constexpr DWORD kLargestRead = 1u << 30;

// Opens for reading the file that `path` names, never a device: a path
// that leads to one is refused by its name before anything is opened, and
// what the handle turns out to be is looked at before a byte is read.
HANDLE open_regular_file(const NativePath& path, BY_HANDLE_FILE_INFORMATION& info) {
  if (leads_to_device(path)) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(long_path_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return handle;
  }
  CloseHandle(handle);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes,
                        FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  const FileHandle file(open_regular_file(path, info));
  if (!file.is_open()) return Refusal::input_unreadable;
  identity = windows::identity_from(info);
  const std::uint64_t file_size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (file_size > max_size) return Refusal::file_too_large;
  const auto size = static_cast<std::size_t>(file_size);
  OwnedBytes block = OwnedBytes::allocate(memory, size);
  if (size > 0 && block.empty()) return Refusal::out_of_memory;
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = size - done > kLargestRead ? kLargestRead : static_cast<DWORD>(size - done);
    DWORD got = 0;
    if (!ReadFile(file.get(), block.data() + done, chunk, &got, nullptr) || got == 0) return Refusal::read_incomplete;
    done += got;
  }
  bytes = std::move(block);
  return Refusal::none;
}

}  // namespace naldrix::system
