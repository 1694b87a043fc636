#include "app/front_end.h"

int main(int argc, char** argv) { return naldrix::run_naldrix(argc, argv); }
