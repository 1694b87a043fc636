#include "batch/batch_program.h"

int main(int argc, char** argv) { return naldrix::batch::run_batch(argc, argv); }
