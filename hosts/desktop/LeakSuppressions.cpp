// Read by the leak checker of sanitized builds (it looks the function up by
// name; other builds never call it). SDL leaves D-Bus's process-wide state
// in place at exit on purpose, since other code in the process may still
// use the bus; that is not a leak of this program.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
