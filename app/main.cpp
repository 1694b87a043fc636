#include "app/front_end.h"
#include "system/processes/processes.h"

int main(int argc, char** argv) {
  naldrix::system::fail_writes_past_size_limit();
  return naldrix::run_naldrix(argc, argv);
}
