#pragma once

// Which file a path names, whatever the name: the same file reached by two
// names (a link, a hard link, a folder named two ways, a letter case that
// the file system ignores) has one identity.

#include <compare>
#include <cstdint>

namespace naldrix::system {

struct FileIdentity {
  std::uint64_t device = 0;  // the device (POSIX) or the volume's serial number (Windows)
  std::uint64_t file = 0;    // the inode (POSIX) or the file index (Windows)

  auto operator<=>(const FileIdentity&) const = default;
};

}  // namespace naldrix::system
