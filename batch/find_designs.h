#pragma once

// The designs of a collection: the PEC files given, and those found in the
// folders given and all their subfolders; each input file once, and one
// design for each PES file.

#include <cstdint>
#include <vector>

#include "batch/worker_threads.h"
#include "system/files/file_identity.h"
#include "system/files/files.h"
#include "system/files/folders.h"
#include "system/paths/native_path.h"

namespace naldrix::batch {

// Whether another design of the collection takes a design's place, and why.
enum class Yield {
  none,
  same_file,      // its input is the same file as the other's, under another name (a hard link)
  same_pes_file,  // its PES file would be the other's (a.pec beside a.PEC)
};

struct Design {
  system::NativePath input;
  system::NativePath output;  // the PES file's path, as the single program names it
  system::NativePath folder;  // the folder the input lies in, for sorting and the overview
  system::NativePath name;    // the input's file name
  std::uint64_t size = 0;     // the input's size in bytes, as found
  // As found: a design that is not a file (a device, a pipe, a link that
  // leads nowhere) is unreadable without being opened.
  system::PathKind kind = system::PathKind::file;
  system::FileIdentity identity;  // the input's, as found, for a file
  // What the search saw at the PES file's name in the folder it listed:
  // unknown for a file given, whose folder it did not list.
  system::TargetSeen output_seen = system::TargetSeen::unknown;
  // A design that yields is not converted: the design whose input is
  // `yields_to` is, in its place.
  Yield yield = Yield::none;
  system::NativePath yields_to;
};

struct Collection {
  // Sorted by folder, then by name. An input given twice, or given and
  // also found, or reached through a link, is there once.
  std::vector<Design> designs;
  // Folders given or found that could not be read.
  std::vector<system::NativePath> unreadable_folders;
  // The program's own temporary files that a run which no longer runs left
  // in the folders that this run writes into.
  std::vector<system::NativePath> stale_temporary_files;
};

// A design's folder as the system is given it: the current folder, ".", for
// a design whose folder is empty (a file given by its name alone).
system::NativePath folder_as_listed(const system::NativePath& folder);

// True for a name that ends in `extension` (lower case, with its '.'),
// its ASCII letters in any case.
bool has_extension(system::NativePathView name, std::string_view extension);

// True for a file name that ends in ".pec", in any letter case.
bool has_pec_extension(system::NativePathView name);

// A file given is a design whatever its name, also one that is missing or
// cannot be read (its conversion then says so); in a folder every name
// with the PEC extension that is no folder is. Folders reached through a
// link are not searched. `also_written` is a further folder that the run
// writes into (the overview's), or empty. The folders are listed on the
// worker threads.
Collection find_designs(const std::vector<system::NativePath>& inputs, const system::NativePath& also_written,
                        WorkerThreads& workers);

// Leaves the designs' memory to the system as the program ends, the
// collection left without designs: it takes the process's memory back
// whole, where the many small blocks of a large collection, given back one
// by one, take a while. They stay reachable, so that no leak is counted.
void leave_designs_to_the_end(Collection& collection);

}  // namespace naldrix::batch
