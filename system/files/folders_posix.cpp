/*
 * Answers questions about paths and folders with stat calls, whose results become a kind, a size
 * and a pair of device and inode. list_folder walks a directory stream and has look_at examine
 * entries relative to the stream's descriptor; look_at_entries later does the same for entries
 * left out, through a descriptor of its own. folder_ignores_case rests on the identities,
 * comparing those of two spellings of a name.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/files/folders.h"

namespace naldrix::system {

namespace {

FileIdentity identity_from(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

PathKind kind_of(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return PathKind::file;
  if (S_ISDIR(info.st_mode)) return PathKind::folder;
  return PathKind::other;
}

// Owns the directory stream, null where opendir failed. closedir also closes the descriptor that
// dirfd gives, so that descriptor must not be used after this object is gone, nor closed
// separately.
class OpenFolder {
 public:
  explicit OpenFolder(const NativePath& path) : folder_(opendir(path.c_str())) {}
  ~OpenFolder() {
    if (folder_ != nullptr) closedir(folder_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  DIR* get() const { return folder_; }

 private:
  DIR* folder_;
};

// Looks at an entry by its name, as a search sees it: a link counts as
// what it points to, a link to a folder as `other`, one that leads nowhere
// as `missing`. Its name is left as it is.
void look_at(int folder_fd, FolderEntry& entry) {
  const char* const name = entry.name.c_str();
  // Reset before any look, so that early returns leave no stale size or identity; an entry that
  // vanished since the listing thus stays `other`, not `missing`.
  entry.kind = PathKind::other;
  entry.size = 0;
  entry.identity = {};
  struct stat info {};
  if (fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(info.st_mode)) {
    if (fstatat(folder_fd, name, &info, 0) != 0) {
      if (errno == ENOENT) entry.kind = PathKind::missing;
      return;
    }
    if (S_ISDIR(info.st_mode)) return;
  }
  entry.kind = kind_of(info);
  if (entry.kind == PathKind::file) {
    entry.size = static_cast<std::uint64_t>(info.st_size);
    entry.identity = identity_from(info);
  }
}

FolderEntry entry_of(int folder_fd, const char* name) {
  FolderEntry entry;
  entry.name = name;
  look_at(folder_fd, entry);
  return entry;
}

// An entry that a listing does not look at: a folder or other.
FolderEntry entry_kind_only(const FolderEntry& entry) {
  FolderEntry kind_only;
  kind_only.name = entry.name;
  kind_only.kind = entry.kind == PathKind::folder ? PathKind::folder : PathKind::other;
  return kind_only;
}

}  // namespace

PathKind path_kind(const NativePath& path, std::uint64_t& size, FileIdentity& identity) {
  struct stat info {};
  size = 0;
  identity = {};
  // ENOTDIR means that a part of the path used as a folder is none, as in file.txt/x, so nothing
  // can be there.
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
  if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
  identity = identity_from(info);
  return kind_of(info);
}

std::optional<FileIdentity> identity_of(const NativePath& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

bool is_own_regular_file(const NativePath& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid();
}

bool folder_ignores_case(const NativePath& folder, NativePathView name) {
  NativePath flipped(name);
  for (char& c : flipped) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (flipped == name) return false;
  // For Ab1 the other spelling is aB1; where either is missing or they are separate files, the
  // answer is false.
  const auto file = identity_of(joined_path(folder, name));
  const auto other_case = identity_of(joined_path(folder, flipped));
  return file && other_case && *file == *other_case;
}

NativePath case_folded(NativePathView name) {
  NativePath folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool list_folder(const NativePath& folder, std::vector<FolderEntry>& entries, NameTest looked_at,
                 std::size_t most_looked_at) {
  const OpenFolder open_folder(folder);
  if (open_folder.get() == nullptr) return false;
  const int fd = dirfd(open_folder.get());
  std::size_t taken = 0;  // entries whose names `looked_at` took
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end, so
    // errno must be cleared before each call. After an error the entries already added stay in
    // `entries`.
    errno = 0;
    const dirent* item = readdir(open_folder.get());
    if (item == nullptr) return errno == 0;
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    // Only names that the test takes are counted: with most_looked_at 2, the first two such names
    // see 0 and 1 and are looked at, the third sees 2 and is not.
    const bool looked = (looked_at == nullptr || looked_at(name)) && taken++ < most_looked_at;
    // DT_UNKNOWN means that the file system gave no type, so even an entry not asked for needs a
    // look; entry_kind_only then drops its size and identity.
    if (looked || item->d_type == DT_UNKNOWN) {
      FolderEntry entry = entry_of(fd, item->d_name);
      entries.push_back(looked ? std::move(entry) : entry_kind_only(entry));
    } else {
      // The listing tells a folder (not a link to one) without a look.
      FolderEntry entry;
      entry.name = name;
      entry.kind = item->d_type == DT_DIR ? PathKind::folder : PathKind::other;
      entries.push_back(std::move(entry));
    }
  }
}

void look_at_entries(const NativePath& folder, std::span<FolderEntry> entries) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (FolderEntry& entry : entries) {
    // A folder gone since its listing: its entries are what is no file.
    if (fd >= 0) {
      look_at(fd, entry);
    } else {
      entry.kind = PathKind::other;
    }
  }
  if (fd >= 0) close(fd);
}

NativePath joined_path(NativePathView folder, NativePathView name) {
  NativePath path(folder);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

bool is_folder_separator(NativePath::value_type c) { return c == '/'; }

bool remove_file(const NativePath& path) { return unlink(path.c_str()) == 0; }

NativePath absolute_path(const NativePath& path) {
  if (path.starts_with('/')) return path;
  std::string folder(256, '\0');
  // ERANGE means that the buffer is too small, so it doubles from 256 to 512 and on; with any
  // other error the relative path is returned unchanged.
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return joined_path(folder, path);
}

}  // namespace naldrix::system
