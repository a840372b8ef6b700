#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace dmread {

// The picture as the reader library takes it: a 40-byte BITMAPINFOHEADER, the full colour table
// (2 entries for 1 bit, 256 for 8 bits, none for 24 bits) and the rows bottom-up, each padded to
// four bytes. Bilevel pictures become 1-bit (entry 0 white, entry 1 black), Grey 8-bit with a grey
// ramp, Colour 24-bit; the resolution is carried in pixels per metre.
std::vector<std::uint8_t> MakePackedDib(const Picture& picture);

}  // namespace dmread
