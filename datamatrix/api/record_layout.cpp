// The records below cross the export boundary; callers built against the original 32-bit layout
// read them at fixed byte offsets, so a 32-bit build must reproduce that layout exactly.

#include <cstddef>
#include <cstdint>

#include "lumobar_dmreader.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
// BarScanner occupies 72 bytes. The asserts below pin each field's offset in turn, so reordering
// or resizing any field fails the 32-bit build rather than shifting what old callers read.
static_assert(sizeof(BarScanner) == 72);
static_assert(offsetof(BarScanner, dibSource) == 0);
static_assert(offsetof(BarScanner, searchX) == 4);
static_assert(offsetof(BarScanner, searchY) == 8);
static_assert(offsetof(BarScanner, searchWidth) == 12);
static_assert(offsetof(BarScanner, searchHeight) == 16);
static_assert(offsetof(BarScanner, count) == 20);
static_assert(offsetof(BarScanner, results) == 24);
static_assert(offsetof(BarScanner, maximum) == 28);
// maximum is a single byte at 28, with passFlags right after it at 29; bytes 30 and 31 lie before
// elapsed.
static_assert(offsetof(BarScanner, passFlags) == 29);
static_assert(offsetof(BarScanner, elapsed) == 32);
// reserved starts at 40 and runs to the record's 72-byte end.
static_assert(offsetof(BarScanner, reserved) == 40);

static_assert(sizeof(BarcodeResult) == 3156);
static_assert(offsetof(BarcodeResult, x1) == 0);
static_assert(offsetof(BarcodeResult, y1) == 4);
static_assert(offsetof(BarcodeResult, x4) == 24);
static_assert(offsetof(BarcodeResult, y4) == 28);
// rows and columns take two bytes each and pass takes one, so value starts at 37, leaving 3119
// bytes from there to the 3156-byte end.
static_assert(offsetof(BarcodeResult, rows) == 32);
static_assert(offsetof(BarcodeResult, columns) == 34);
static_assert(offsetof(BarcodeResult, pass) == 36);
static_assert(offsetof(BarcodeResult, value) == 37);

static_assert(sizeof(ScImage) == 44);
static_assert(offsetof(ScImage, width) == 0);
static_assert(offsetof(ScImage, height) == 4);
static_assert(offsetof(ScImage, bitDepth) == 8);
static_assert(offsetof(ScImage, stride) == 12);
static_assert(offsetof(ScImage, pixelSize) == 16);
static_assert(offsetof(ScImage, dib) == 20);
static_assert(offsetof(ScImage, pixels) == 24);
static_assert(offsetof(ScImage, xResolution) == 28);
static_assert(offsetof(ScImage, yResolution) == 32);
static_assert(offsetof(ScImage, polarity) == 40);
#endif

// Same field order on every host, whatever the pointer width.
static_assert(offsetof(BarScanner, count) < offsetof(BarScanner, results));
// On other hosts only the relative order is checked, because pointer-sized fields there move the
// later offsets. BarcodeResult's size is pinned on every host.
static_assert(offsetof(BarScanner, results) < offsetof(BarScanner, maximum));
static_assert(offsetof(BarScanner, elapsed) < offsetof(BarScanner, reserved));
static_assert(sizeof(BarcodeResult) == 3156);
