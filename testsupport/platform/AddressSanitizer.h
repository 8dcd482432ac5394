#pragma once
// DTM_TEST_ASAN is defined when the test is built with AddressSanitizer,
// whose allocator interface the memory tests ask: g++ says so with a
// macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DTM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DTM_TEST_ASAN 1
#endif
#endif
