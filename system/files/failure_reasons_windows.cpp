/*
 * Each function maps a GetLastError code to a refusal for one stage of file work. The output and
 * read functions share is_device_error, which groups the codes of a failing disk or medium; the
 * open function does not ask it, so ERROR_CRC gives input_unreadable on opening but input_io_error
 * while reading. Codes without a case fall to that stage's general refusal.
 */
#include <windows.h>

#include "system/files/failure_reasons.h"

namespace naldrix::system {

namespace {

// The quota's error, which MinGW's headers do not name.
constexpr SystemError kDiskQuotaExceeded = 1295;

// Errors of a disk or a medium that failed while it was used.
bool is_device_error(SystemError error) {
  switch (error) {
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NOT_READY:
      return true;
    default:
      return false;
  }
}

}  // namespace

Refusal output_refusal_of(SystemError error) {
  // No device error recurs as a case below, so the order of the two tests does not change a
  // result.
  if (is_device_error(error)) return Refusal::output_io_error;
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return Refusal::output_disk_full;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return Refusal::output_permission_denied;
    case ERROR_WRITE_PROTECT:
      return Refusal::output_read_only_file_system;
    case ERROR_FILE_TOO_LARGE:
      return Refusal::output_too_large;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return Refusal::output_name_too_long;
    default:
      return Refusal::output_unwritable;
  }
}

Refusal open_refusal_of(SystemError error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return Refusal::input_permission_denied;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return Refusal::input_name_too_long;
    default:
      return Refusal::input_unreadable;
  }
}

Refusal read_refusal_of(SystemError error) {
  return is_device_error(error) ? Refusal::input_io_error : Refusal::read_incomplete;
}

}  // namespace naldrix::system
