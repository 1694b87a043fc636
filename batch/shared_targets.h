#pragma once

// Names that would make one PES file between them, or one design twice:
// the same input under two names (a hard link, a link, a path written two
// ways), or two inputs whose PES files have one name (a.pec and a.PEC beside
// each other; Rose.txt and rose.pec given where the file system ignores
// letter case). By one rule, which gives the same answer on every run and
// in any order of the names given: the names in the order of their paths'
// bytes; the names of one file (by its identity) one design, the designs
// in the order of their first names; each converted once, under the first
// of its names whose PES file no design before it took.

#include <vector>

#include "batch/find_designs.h"
#include "batch/worker_threads.h"

namespace naldrix::batch {

// Drops a name that repeats another of the same file with the same PES
// file (AA and ./AA); marks as yielding (same_file) every other name of a
// design, to the name it is converted under, and, where every PES file of a
// design is taken, each of its names (same_pes_file), to the name whose
// design took it. Names that cannot write (no file, named *.pes) neither
// take a PES file nor yield. The names are looked at on the worker threads.
void settle_shared_targets(std::vector<Design>& designs, WorkerThreads& workers);

}  // namespace naldrix::batch
