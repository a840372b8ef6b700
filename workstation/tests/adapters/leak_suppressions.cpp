// Tesseract keeps parts of its dictionaries in process-wide caches that it never frees; they
// are not ours to fix and would fail every recognition test under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtesseract.so\n"; }
