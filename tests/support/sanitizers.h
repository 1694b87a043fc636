#pragma once

// NALDRIX_UNDER_ASAN is 1 where the tests are built with AddressSanitizer,
// which reserves more address space than a test's limit on it leaves.

#if defined(__SANITIZE_ADDRESS__)
#define NALDRIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NALDRIX_UNDER_ASAN 1
#endif
#endif
