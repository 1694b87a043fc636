#pragma once

// The switch for the vector paths: on when the build asks for them (the
// CMake option NALDRIX_VECTOR_CODE) and the processor has SSE2 registers.
// Only the runs of short stitches use them; every vector path has a plain
// twin that gives the same result and that the tests compare it with.

#if defined(NALDRIX_VECTOR_CODE) && NALDRIX_VECTOR_CODE && defined(__SSE2__)
#define NALDRIX_SSE2 1
#include <emmintrin.h>
#else
#define NALDRIX_SSE2 0
#endif
