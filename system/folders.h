#pragma once

// What a path names, and the entries of a folder.

#include <cstdint>
#include <vector>

#include "system/native_path.h"

namespace naldrix::system {

// A symbolic link counts as what it points to, but for a link to a folder,
// which is `other`: a search that follows no such link cannot run in a
// circle. In a folder's entries a link that leads nowhere is `missing`.
enum class PathKind { missing, file, folder, other };

struct FolderEntry {
  NativePath name;  // the name alone, without the folder
  PathKind kind = PathKind::other;
  std::uint64_t size = 0;  // in bytes, for a file
};

// What is at `path`, following links (also to folders); `size` gets a
// file's size.
PathKind path_kind(const NativePath& path, std::uint64_t& size);

// The entries of `folder`, without "." and "..", in no particular order;
// false when the folder cannot be read.
bool list_folder(const NativePath& folder, std::vector<FolderEntry>& entries);

// `name` in `folder`, with the system's separator between them.
NativePath joined_path(NativePathView folder, NativePathView name);

// True for the system's folder separators ('/', and on Windows also '\').
bool is_folder_separator(NativePath::value_type c);

// Removes the file at `path`; false when it cannot.
bool remove_file(const NativePath& path);

// The path from the root on: relative paths taken from the current folder.
NativePath absolute_path(const NativePath& path);

}  // namespace naldrix::system
