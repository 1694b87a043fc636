#include <windows.h>

#include "system/files/failure_reasons.h"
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
// The reason in `refusal` where it cannot be opened.
HANDLE open_regular_file(const NativePath& path, BY_HANDLE_FILE_INFORMATION& info, Refusal& refusal) {
  refusal = Refusal::input_unreadable;
  if (leads_to_device(path)) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(long_path_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    refusal = open_refusal_of(GetLastError());
    return handle;
  }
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
  Refusal not_opened = Refusal::none;
  const FileHandle file(open_regular_file(path, info, not_opened));
  if (!file.is_open()) return not_opened;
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
    if (!ReadFile(file.get(), block.data() + done, chunk, &got, nullptr)) return read_refusal_of(GetLastError());
    if (got == 0) break;
    done += got;
  }
  // A file written while it was read may hold bytes of two versions.
  BY_HANDLE_FILE_INFORMATION after{};
  if (!GetFileInformationByHandle(file.get(), &after) || after.nFileSizeLow != info.nFileSizeLow ||
      after.nFileSizeHigh != info.nFileSizeHigh ||
      CompareFileTime(&after.ftLastWriteTime, &info.ftLastWriteTime) != 0) {
    return Refusal::input_changed;
  }
  if (done < size) return Refusal::read_incomplete;
  bytes = std::move(block);
  return Refusal::none;
}

}  // namespace naldrix::system
