#include "system/processes/own_file_table.h"

#include <sched.h>

namespace naldrix::system {

void use_own_file_table() {
  // Refused, the thread goes on with the table it shares.
  unshare(CLONE_FILES);
}

}  // namespace naldrix::system
