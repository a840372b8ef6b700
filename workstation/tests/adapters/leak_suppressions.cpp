// Leaks of the libraries themselves, not ours to fix, that would fail these tests under
// LeakSanitizer: Tesseract keeps parts of its dictionaries in process-wide caches it never frees,
// and SANE's test backend loses a buffer per scan run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtesseract.so\nleak:libsane-test.so\n"; }
