#pragma once

#include <string>

namespace dmread {

// Writes dmread's own message to the error stream, whole, never while a decoder's output is held
// back (see QuietErrorStream).
void WriteErrorStream(const std::string& text);

// While one lives, whatever the process writes on the error stream (descriptor 2) is dropped: the
// image libraries under Leptonica (libpng, libjpeg) print their own complaints there, and dmread
// gives the reason in its message naming the file instead. One at a time across threads; dmread's
// own messages wait for it to end.
class QuietErrorStream {
 public:
  QuietErrorStream();
  ~QuietErrorStream();
  QuietErrorStream(const QuietErrorStream&) = delete;
  QuietErrorStream& operator=(const QuietErrorStream&) = delete;

 private:
  int savedStream_ = -1;
};

}  // namespace dmread
