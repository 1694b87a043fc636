#pragma once

// What a path names, and the entries of a folder.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "system/files/file_identity.h"
#include "system/paths/native_path.h"

namespace naldrix::system {

// A symbolic link counts as what it points to, but for a link to a folder,
// which is `other`: a search that follows no such link cannot run in a
// circle. In a folder's entries a link that leads nowhere is `missing`.
enum class PathKind { missing, file, folder, other };

struct FolderEntry {
  NativePath name;  // the name alone, without the folder
  PathKind kind = PathKind::other;
  std::uint64_t size = 0;  // in bytes, for a file
  FileIdentity identity;   // for a file
};

// What is at `path`, following links (also to folders); `size` gets a
// file's size, `identity` a file's or a folder's identity.
PathKind path_kind(const NativePath& path, std::uint64_t& size, FileIdentity& identity);

// The identity of what `path` names, following links; nothing where
// nothing is there or it cannot be told.
std::optional<FileIdentity> identity_of(const NativePath& path);

// True when `path` itself, not through a link, is a regular file with one
// name that belongs to the user running this program: a file that the
// program may have made.
bool is_own_regular_file(const NativePath& path);

// The name with its letters in one case, for comparing names as a file
// system that ignores letter case does: ASCII letters on POSIX systems,
// every letter on Windows.
NativePath case_folded(NativePathView name);

// True when the file system of `folder` ignores letter case, so that two
// names in other cases name one file. On POSIX systems: the existing file
// `name` in it is found under its name with its ASCII letters in the other
// case too (false for a name without such letters). On Windows, whose file
// systems ignore case: unless the folder is marked case-sensitive (as a
// folder shared with Linux programs may be); a new name there lands on an
// existing one in another case even where two such files exist already.
bool folder_ignores_case(const NativePath& folder, NativePathView name);

// Which names of a folder's entries a listing looks at.
using NameTest = bool (*)(NativePathView name);

// The entries of `folder`, without "." and "..", in no particular order;
// false when the folder cannot be read. Where `looked_at` is given, an
// entry whose name it refuses is looked at only where the listing itself
// does not tell whether it is a folder: it is a folder or `other`, without
// size or identity (on POSIX systems; Windows lists every entry whole). So
// is every entry whose name it takes past the first `most_looked_at`, for
// look_at_entries to look at later.
bool list_folder(const NativePath& folder, std::vector<FolderEntry>& entries, NameTest looked_at = nullptr,
                 std::size_t most_looked_at = static_cast<std::size_t>(-1));

// Looks at `entries` of `folder` that its listing did not look at, by
// their names: each then is as a listing that looks at it gives it (on
// Windows, whose listing gives every entry whole, they are left as they
// are); their names stay as they are. Several threads may look at the
// entries of one folder at once.
void look_at_entries(const NativePath& folder, std::span<FolderEntry> entries);

// `name` in `folder`, with the system's separator between them.
NativePath joined_path(NativePathView folder, NativePathView name);

// True for the system's folder separators ('/', and on Windows also '\').
bool is_folder_separator(NativePath::value_type c);

// Removes the file at `path`; false when it cannot.
bool remove_file(const NativePath& path);

// The path from the root on: relative paths taken from the current folder.
NativePath absolute_path(const NativePath& path);

}  // namespace naldrix::system
