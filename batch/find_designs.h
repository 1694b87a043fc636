#pragma once

// The designs of a collection: the PEC files given, and those found in the
// folders given and all their subfolders.

#include <cstdint>
#include <vector>

#include "system/folders.h"
#include "system/native_path.h"

namespace naldrix::batch {

struct Design {
  system::NativePath input;
  system::NativePath output;  // the PES file's path, as the single program names it
  system::NativePath folder;  // the folder the input lies in, for sorting and the overview
  system::NativePath name;    // the input's file name
  std::uint64_t size = 0;     // the input's size in bytes, as found
  // As found: a design that is not a file (a device, a pipe, a link that
  // leads nowhere) is unreadable without being opened.
  system::PathKind kind = system::PathKind::file;
};

struct Collection {
  // Sorted by folder, then by name; a file given twice, or given and also
  // found in a folder given, is there once.
  std::vector<Design> designs;
  // Folders given or found that could not be read.
  std::vector<system::NativePath> unreadable_folders;
  // Temporary files of PES files beside the designs, left by a process that
  // no longer runs.
  std::vector<system::NativePath> stale_temporary_files;
};

// True for a file name that ends in ".pec", in any letter case.
bool has_pec_extension(system::NativePathView name);

// A file given is a design whatever its name, also one that is missing or
// cannot be read (its conversion then says so); in a folder every name
// with the PEC extension that is no folder is. Folders reached through a
// link are not searched.
Collection find_designs(const std::vector<system::NativePath>& inputs);

}  // namespace naldrix::batch
