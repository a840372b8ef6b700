#pragma once

#include <string>

namespace dmread {

// Writes dmread's own message to the error stream whole, so that messages of files read at once
// never interleave. The image libraries under Leptonica (libpng, libjpeg) may add a warning of their
// own on a damaged file; dmread's line naming the file and the reason follows it.
void WriteErrorStream(const std::string& text);


}  // namespace dmread
