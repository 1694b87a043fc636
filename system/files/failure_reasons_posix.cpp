/*
 * Each function maps an errno value to a refusal for one stage of file work, without shared state.
 * The same error can differ by stage: EIO gives output_io_error for a new file, input_unreadable
 * on opening and input_io_error while reading. Codes without a case fall to that stage's general
 * refusal.
 */
#include <cerrno>

#include "system/files/failure_reasons.h"

namespace naldrix::system {

Refusal output_refusal_of(SystemError error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return Refusal::output_disk_full;
    case EACCES:
    case EPERM:
      return Refusal::output_permission_denied;
    case EROFS:
      return Refusal::output_read_only_file_system;
    case EFBIG:
      return Refusal::output_too_large;
    case ENAMETOOLONG:
      return Refusal::output_name_too_long;
    case EIO:
      return Refusal::output_io_error;
    case EISDIR:
      return Refusal::output_not_a_file;
    default:
      return Refusal::output_unwritable;
  }
}

Refusal open_refusal_of(SystemError error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Refusal::input_permission_denied;
    case ENAMETOOLONG:
      return Refusal::input_name_too_long;
    default:
      return Refusal::input_unreadable;
  }
}

Refusal read_refusal_of(SystemError error) {
  return error == EIO ? Refusal::input_io_error : Refusal::read_incomplete;
}

}  // namespace naldrix::system
