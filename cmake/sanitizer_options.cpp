// Default options of the sanitizers for the test executables: leaks are
// reported (third-party libraries' own leaks are suppressed by the listed
// file), and undefined behaviour stops the test with a stack trace.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" SUITE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
