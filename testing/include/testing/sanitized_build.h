#pragma once

// Set when the code is built with the address sanitizer. A few live tests race real timers of the X server and the
// program; the sanitizer slows the program several times, so those tests run in the regular build only.
#if defined(__SANITIZE_ADDRESS__)
#define SORVEL_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVEL_SANITIZED_BUILD 1
#endif
#endif
