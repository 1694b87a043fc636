#pragma once

// A new file under one of the program's temporary names beside a target
// (system/files/temporary_name.h), as the POSIX file layer creates one.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "system/paths/native_path.h"
#include "system/processes/processes.h"
#include "system/files/temporary_name.h"

namespace naldrix::system::posix {

// Creates a file under a temporary name beside `target` that nothing held
// before, opened for `access` (O_WRONLY or O_RDWR) with `mode`: its
// descriptor, and its name in `name`; -1 where none can be created there.
inline int create_temporary_file(const NativePath& target, int access, mode_t mode, NativePath& name) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    NativePath tried = temporary_name(target, static_cast<std::uint64_t>(getpid()), random_number());
    const int fd = open(tried.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      name = std::move(tried);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace naldrix::system::posix
