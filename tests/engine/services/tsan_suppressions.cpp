// ThreadSanitizer reads these when the program starts (and ignores them in
// other builds). The loopback test server is Debian's prebuilt cpp-httplib,
// which is not instrumented: its thread pool's hand-over is invisible to
// ThreadSanitizer, so the string compares it makes on a request another
// thread allocated look like races. Our own code is not covered by this.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name ThreadSanitizer looks for
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
