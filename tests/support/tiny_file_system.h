#pragma once

// A tmpfs of its own, mounted for a test and detached at its end, that can
// be filled to leave a given room; and a folder seen through a read-only
// mount of it. Both need the right to mount (root); a test skips without.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace naldrix::testing {

class TinyFileSystem {
 public:
  TinyFileSystem(const std::filesystem::path& where, const std::string& size) : where_(where) {
    std::filesystem::create_directory(where_);
    const std::string options = "size=" + size + ",mode=0700";
    mounted_ = mount("naldrix-test", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~TinyFileSystem() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  TinyFileSystem(const TinyFileSystem&) = delete;
  TinyFileSystem& operator=(const TinyFileSystem&) = delete;
  bool mounted() const { return mounted_; }

  // Fills the file system with a file of its own, then frees `spare` bytes;
  // false where it did not fill.
  bool fill_leaving(off_t spare) const {
    const std::filesystem::path filler = where_ / ".filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::vector<char> chunk(4096, 'x');
    off_t size = 0;
    for (;;) {
      const ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      size += n;
    }
    const bool full = errno == ENOSPC;
    const bool freed = ftruncate(fd, size > spare ? size - spare : 0) == 0;
    close(fd);
    return full && freed;
  }
  void empty_filler() const { std::filesystem::remove(where_ / ".filler"); }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

// `folder` seen read-only at `where` (a bind mount, remounted read-only).
class ReadOnlyView {
 public:
  ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& where) : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = mount(folder.c_str(), where_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    read_only_ = mounted_ && mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyView() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  ReadOnlyView(const ReadOnlyView&) = delete;
  ReadOnlyView& operator=(const ReadOnlyView&) = delete;
  bool made() const { return read_only_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  bool read_only_ = false;
};

}  // namespace naldrix::testing
