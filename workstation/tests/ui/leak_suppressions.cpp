// Tesseract keeps parts of its dictionaries in process-wide caches, and fontconfig its font
// tables, for the life of the process; they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtesseract.so\nleak:libfontconfig.so\n";
}
