// A file layer that fails as the system can, for the tests: preloaded into
// a program (LD_PRELOAD), it makes one kind of call on the files under one
// path fail with one error, or changes the file while it is read. The
// programs' own calls go through it; those the C library makes inside
// itself do not.
//
//   NALDRIX_FAULT_CALL   open    opening for reading
//                        create  opening for writing (a new file, O_TMPFILE)
//                        read, write (also writev)
//                        sync    fdatasync and fsync
//                        rename  rename, renameat2, link, linkat
//                        change  a read that goes through, after which a
//                                byte is added to the file being read
//   NALDRIX_FAULT_PATH   the path, or the folder, whose files fail
//   NALDRIX_FAULT_ERRNO  the error number
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

extern "C" {

static int is_call(const char* call) {
  const char* wanted = getenv("NALDRIX_FAULT_CALL");
  return wanted != NULL && strcmp(wanted, call) == 0;
}

// True for `path` itself or a path under it, as a folder.
static int is_under(const char* path) {
  const char* root = getenv("NALDRIX_FAULT_PATH");
  if (root == NULL || path == NULL) return 0;
  const size_t length = strlen(root);
  return strncmp(path, root, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

// The path that `fd` was opened by, as the system tells it.
static int fd_is_under(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return 0;
  path[length] = '\0';
  return is_under(path);
}

static int fail(void) {
  const char* number = getenv("NALDRIX_FAULT_ERRNO");
  errno = number != NULL ? atoi(number) : EIO;
  return -1;
}

#define NEXT(name) (reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)))

static int opens_for_writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0; }

static int fails_open(const char* path, int flags) {
  if (!is_under(path)) return 0;
  return opens_for_writing(flags) ? is_call("create") : is_call("open") && (flags & O_PATH) == 0;
}

// A path opened with O_PATH is reopened through /proc/thread-self/fd (the
// thread's table of files may be its own): the check is made there too.
static int fails_reopen(const char* path, int flags) {
  static const char own[] = "/proc/thread-self/fd/";
  if (strncmp(path, own, sizeof own - 1) != 0 || !is_call("open") || opens_for_writing(flags)) return 0;
  return fd_is_under(atoi(path + sizeof own - 1));
}

// A call to open passes a mode only where it may make a file.
static bool takes_mode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (fails_open(path, flags) || fails_reopen(path, flags)) return fail();
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (fails_open(path, flags) || fails_reopen(path, flags)) return fail();
  return NEXT(open64)(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (fails_open(path, flags) || fails_reopen(path, flags)) return fail();
  return NEXT(openat)(folder, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (is_call("read") && fd_is_under(fd)) return fail();
  const ssize_t got = NEXT(read)(fd, buffer, count);
  if (got > 0 && is_call("change") && fd_is_under(fd)) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) {
      path[length] = '\0';
      const int appended = NEXT(open)(path, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
      if (appended >= 0) {
        [[maybe_unused]] const ssize_t added = NEXT(write)(appended, "x", 1);
        NEXT(close)(appended);
      }
    }
  }
  return got;
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (is_call("write") && fd_is_under(fd)) return fail();
  return NEXT(write)(fd, buffer, count);
}

ssize_t writev(int fd, const struct iovec* pieces, int count) {
  if (is_call("write") && fd_is_under(fd)) return fail();
  return NEXT(writev)(fd, pieces, count);
}

int fdatasync(int fd) {
  if (is_call("sync") && fd_is_under(fd)) return fail();
  return NEXT(fdatasync)(fd);
}

int fsync(int fd) {
  if (is_call("sync") && fd_is_under(fd)) return fail();
  return NEXT(fsync)(fd);
}

int rename(const char* from, const char* to) {
  if (is_call("rename") && is_under(to)) return fail();
  return NEXT(rename)(from, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  if (is_call("rename") && is_under(to)) return fail();
  return NEXT(renameat2)(from_folder, from, to_folder, to, flags);
}

int link(const char* from, const char* to) {
  if (is_call("rename") && is_under(to)) return fail();
  return NEXT(link)(from, to);
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  if (is_call("rename") && is_under(to)) return fail();
  return NEXT(linkat)(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
