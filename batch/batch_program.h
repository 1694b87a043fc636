#pragma once

namespace naldrix::batch {

// The program naldrix-batch: converts the PEC files and folders named on
// its command line and returns the exit status.
int run_batch(int argc, char** argv);

}  // namespace naldrix::batch
