/*
 * Leaves the calling thread on the table it already shares.
 */
#include "system/processes/own_file_table.h"

namespace naldrix::system {

void use_own_file_table() {}

}  // namespace naldrix::system
