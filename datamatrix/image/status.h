#pragma once

#include <cstdint>

#include "lumobar_dmreader.h"

namespace dmreader {

// Internal operations return these 16-bit codes and pass any non-zero value straight up.
using Status = std::uint16_t;

inline constexpr Status kOk = LUMOBARDMREADER_STATUS_OK;
inline constexpr Status kNullImage = LUMOBARDMREADER_STATUS_NULL_IMAGE;
inline constexpr Status kNoPixels = LUMOBARDMREADER_STATUS_NO_PIXELS;
inline constexpr Status kUnsupportedDepth = LUMOBARDMREADER_STATUS_UNSUPPORTED_DEPTH;
inline constexpr Status kOutOfMemory = LUMOBARDMREADER_STATUS_OUT_OF_MEMORY;
inline constexpr Status kNotSupported = LUMOBARDMREADER_STATUS_NOT_SUPPORTED;
inline constexpr Status kBitmapFailure = LUMOBARDMREADER_STATUS_BITMAP_FAILURE;
inline constexpr Status kNoDib = LUMOBARDMREADER_STATUS_NO_DIB;
inline constexpr Status kNullScanner = LUMOBARDMREADER_STATUS_NULL_SCANNER;
inline constexpr Status kBadDibHeader = LUMOBARDMREADER_STATUS_BAD_DIB_HEADER;
inline constexpr Status kBadDibRows = LUMOBARDMREADER_STATUS_BAD_DIB_ROWS;
inline constexpr Status kBadOptions = LUMOBARDMREADER_STATUS_BAD_OPTIONS;
inline constexpr Status kNoSuchResult = LUMOBARDMREADER_STATUS_NO_SUCH_RESULT;
inline constexpr Status kNotPresent = LUMOBARDMREADER_STATUS_NOT_PRESENT;

// A corner placement or symbol size was rejected or did not decode. Stays inside the search pass.
inline constexpr Status kAttemptFailed = 10001;

}  // namespace dmreader
