#pragma once

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Reads a Windows bitmap into the image: its size and depth (deeper than 24 bits is read as
// 24-bit), with the record's resolutions and polarity. kBitmapFailure for a null or unknown handle
// or unreadable bits. A null or unknown handle leaves the record as it was; when only the bits
// cannot be read, an allocated white image stays in the record.
Status ImportBitmapHandle(ScImage& image, ScBitmapHandle bitmap);

// A new bitmap holding the image: device-dependent for deviceContext, or a DIB section of the
// image's own format when deviceContext is null. Null when the image is empty or creation fails.
ScBitmapHandle ExportBitmapHandle(const ScImage& image, ScDeviceContext deviceContext);

}  // namespace dmreader
