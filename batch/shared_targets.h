#pragma once

// Designs that would make one PES file between them: the same input under
// two names, or two inputs whose PES files have one name (a.pec and a.PEC
// beside each other; Rose.txt and rose.pec given where the file system
// ignores letter case). One of them is converted, by a rule that gives the
// same answer on every run: the first in the collection's order, which is
// by folder and then by the name's bytes.

#include <vector>

#include "batch/find_designs.h"

namespace naldrix::batch {

// `designs` sorted by folder and name. Drops a design whose input is the
// same file as an earlier one's and whose PES file is the same file too
// (AA and ./AA); marks as yielding a design whose input is the same file
// under another name, and one whose PES file would be an earlier design's.
void settle_shared_targets(std::vector<Design>& designs);

}  // namespace naldrix::batch
