#pragma once

// The plain twin of settle_shared_targets (batch/shared_targets.h), which the
// tests compare it with.

#include <vector>

#include "batch/find_designs.h"

namespace naldrix::batch {

// As settle_shared_targets: the same drops, yields and order.
void settle_shared_targets_plain(std::vector<Design>& designs);

}  // namespace naldrix::batch
