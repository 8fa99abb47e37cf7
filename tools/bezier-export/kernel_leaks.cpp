// Under the address sanitizer: the kernel keeps objects of its own until the process ends
// (its message, editor and conversion tables, allocated in its libraries, libTK*), which
// the leak checker would report at every exit of a program that uses it. They are the
// kernel's, not the program's, and are left out; anything else is still reported.
// (Said quietly: the programs' standard error is part of what the tests check.)
#if defined(__SANITIZE_ADDRESS__)
#define BEZIER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BEZIER_LEAK_CHECKED 1
#endif
#endif
#ifdef BEZIER_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
