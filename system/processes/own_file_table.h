#pragma once

// A thread's own table of open files.

namespace naldrix::system {

// Gives the calling thread a table of open files of its own, a copy of
// the one it shared (Linux: unshare(CLONE_FILES)), so that its opens and
// closes no longer wait for those of other threads, which Linux makes
// take turns on one lock of the shared table. A file that another thread
// opens afterwards cannot be reached by its number on this one, nor one
// that this thread opens on another; the file layer names its own files
// in /proc through /proc/thread-self. Elsewhere, or where the system
// refuses, nothing changes.
void use_own_file_table();

}  // namespace naldrix::system
