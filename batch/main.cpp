#include "batch/batch_program.h"
#include "system/processes/processes.h"

int main(int argc, char** argv) {
  naldrix::system::fail_writes_past_size_limit();
  return naldrix::batch::run_batch(argc, argv);
}
