/*
 * lumobar.dmreader: finds and decodes DataMatrix (ECC200) symbols in a packed device-independent
 * bitmap held in memory.
 *
 * Records crossing this interface have fixed 32-bit layouts (little-endian, 4-byte pointers); the
 * offsets in the comments below are those of a 32-bit build and are pinned by static_asserts in the
 * library. On 64-bit hosts the same fields keep their order and pointers widen to 8 bytes, so the
 * offsets after a pointer move and the records grow; use the field names, never raw offsets, there.
 *
 * The LUMOBARDMREADER_ functions use the stdcall convention on 32-bit Windows; the Sc functions use
 * cdecl. Both families are exported under their plain, undecorated names.
 *
 * Ownership: the caller owns the DIB and any record it allocates itself; the library owns and frees
 * what it allocates inside its records (the result array of a scanner, the DIB block of an image).
 *
 * Concurrency: the library starts no threads. Decoding keeps its work areas per call; its only
 * process-wide data are constant Reed-Solomon field tables and codeword placement tables built once,
 * thread-safely, on first use. LUMOBARDMREADER_ScanBar may therefore run on several threads at once,
 * each with its own scanner record; calls on one scanner record must not overlap.
 */
#ifndef LUMOBAR_DMREADER_H
#define LUMOBAR_DMREADER_H

#include <stdint.h>

#if defined(_WIN32)
#define LUMOBARDMREADER_CALL __stdcall
#define LUMOBARDMREADER_SC_CALL __cdecl
#if defined(LUMOBARDMREADER_BUILDING)
#define LUMOBARDMREADER_API __declspec(dllexport)
#else
/* Calls go through the import library's thunks; no dllimport, so the same header also serves
   programs that link the reader statically. */
#define LUMOBARDMREADER_API
#endif
#else
#define LUMOBARDMREADER_CALL
#define LUMOBARDMREADER_SC_CALL
#if defined(LUMOBARDMREADER_BUILDING) && defined(__GNUC__)
#define LUMOBARDMREADER_API __attribute__((visibility("default")))
#else
#define LUMOBARDMREADER_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes: unsigned 16-bit values, returned widened to 32 bits. */
enum {
  LUMOBARDMREADER_STATUS_OK = 0,                /* also: ScanBar ran and found nothing */
  LUMOBARDMREADER_STATUS_NULL_IMAGE = 1,        /* image record pointer is null */
  LUMOBARDMREADER_STATUS_NO_PIXELS = 2,         /* image record holds no pixel block */
  LUMOBARDMREADER_STATUS_UNSUPPORTED_DEPTH = 3, /* bit depth other than 1, 8 or 24 */
  LUMOBARDMREADER_STATUS_OUT_OF_MEMORY = 10,
  LUMOBARDMREADER_STATUS_NOT_SUPPORTED = 11,    /* ScRead*, ScWrite*, ScCountTIFPages */
  LUMOBARDMREADER_STATUS_BITMAP_FAILURE = 13,   /* bitmap handle null or its bits unreadable */
  LUMOBARDMREADER_STATUS_NO_DIB = 14,           /* no DIB source set */
  LUMOBARDMREADER_STATUS_NULL_SCANNER = 15,
  /* The DIB header is not a plain one: header size other than 40, planes other than 1, a
     compressed format, width <= 0, height 0, or a colour table with a count (biClrUsed) other
     than 0 or the full 2 / 256 entries. Nothing is imported. */
  LUMOBARDMREADER_STATUS_BAD_DIB_HEADER = 16,
  /* The DIB's rows (biSizeImage / |biHeight|) are longer than a packed row of its width and
     depth, or its size does not fit 32 bits. Nothing is imported. */
  LUMOBARDMREADER_STATUS_BAD_DIB_ROWS = 17,
  /* LUMOBARDMREADER_SetSearchOptions was given an option bit it does not know. */
  LUMOBARDMREADER_STATUS_BAD_OPTIONS = 18,
  /* A result index at or beyond the scanner's count. */
  LUMOBARDMREADER_STATUS_NO_SUCH_RESULT = 19,
  /* The symbol holds no such field (no ECI designator, no Structured Append header). */
  LUMOBARDMREADER_STATUS_NOT_PRESENT = 20
};

/* Flags of LUMOBARDMREADER_GetBarcodeFlags: what the symbol's data said about itself
   (ISO/IEC 16022:2006, 5.6) and how it was read. */
enum {
  LUMOBARDMREADER_FLAG_GS1 = 0x01,                /* FNC1 in the first position: GS1 data */
  LUMOBARDMREADER_FLAG_AIM = 0x02,                /* FNC1 in the second position: AIM application */
  LUMOBARDMREADER_FLAG_ECI = 0x04,                /* at least one ECI designator */
  LUMOBARDMREADER_FLAG_MORE_ECI = 0x08,           /* more than one ECI designator */
  LUMOBARDMREADER_FLAG_STRUCTURED_APPEND = 0x10,  /* one symbol of a Structured Append sequence */
  LUMOBARDMREADER_FLAG_READER_PROGRAMMING = 0x20, /* a reader programming symbol */
  LUMOBARDMREADER_FLAG_MACRO_05 = 0x40,           /* 05 Macro: value framed by [)> RS 05 GS ... RS EOT */
  LUMOBARDMREADER_FLAG_MACRO_06 = 0x80,           /* 06 Macro: value framed by [)> RS 06 GS ... RS EOT */
  LUMOBARDMREADER_FLAG_MIRRORED = 0x100           /* read with rows and columns swapped */
};

/* Search options (LUMOBARDMREADER_SetSearchOptions). */
enum {
  /* After the usual passes, and only when they found fewer symbols than the maximum, search the
     grey picture again with local thresholds, a slant-tolerant outline and averaged module
     sampling: this reads small, turned, blurred, low-contrast and photographed symbols. It takes
     the polarities of the pass flags (bit 0 as given, bit 1 inverted) and reports each symbol
     it adds with pass LUMOBARDMREADER_PASS_THOROUGH or LUMOBARDMREADER_PASS_THOROUGH_INVERTED,
     never one the usual passes already reported. Like every result, it has passed Reed-Solomon
     error correction. On a page without print it adds less time than a usual scan takes; on a
     page full of print (text, tables) the scan takes about 11 times as long as a usual one. */
  LUMOBARDMREADER_SEARCH_THOROUGH = 1
};

/* Pass values of BarcodeResult. */
enum {
  LUMOBARDMREADER_PASS_AS_GIVEN = 1,
  LUMOBARDMREADER_PASS_INVERTED = 2,
  LUMOBARDMREADER_PASS_THOROUGH = 3,          /* thorough search, picture as given */
  LUMOBARDMREADER_PASS_THOROUGH_INVERTED = 4  /* thorough search, inverted picture */
};

/* Polarity of a 1-bit ScImage: which colour-table entry is black. */
enum {
  SC_POLARITY_ENTRY0_WHITE = 0, /* entry 0 white, entry 1 black: bit 1 is dark */
  SC_POLARITY_ENTRY0_BLACK = 1  /* entry 0 black, entry 1 white: bit 0 is dark */
};

/* One decoded symbol; the scanner's result array holds them back to back. 3156 bytes on 32-bit.
   Corners are pixel positions in the DIB, x from the left and y from the top of the picture;
   corner 4 is where the two solid edges of the finder pattern meet, and 1 to 4 run clockwise as
   seen in the picture. */
typedef struct BarcodeResult {
  int32_t x1;         /* 0 */
  int32_t y1;         /* 4 */
  int32_t x2;         /* 8 */
  int32_t y2;         /* 12 */
  int32_t x3;         /* 16 */
  int32_t y3;         /* 20 */
  int32_t x4;         /* 24 */
  int32_t y4;         /* 28 */
  uint16_t rows;      /* 32: symbol height in modules */
  uint16_t columns;   /* 34: symbol width in modules */
  uint8_t pass;       /* 36: 1 = found on the image as given, 2 = on the inverted image;
                         3 and 4 the same for the thorough search (LUMOBARDMREADER_PASS_*) */
  char value[3119];   /* 37: decoded bytes, NUL-terminated (at most 3118 data bytes); a value may
                         hold 0 bytes itself (Base 256 data): LUMOBARDMREADER_GetBarcodeLength
                         tells how many bytes it has */
} BarcodeResult;

/* The scanner record. 72 bytes on 32-bit. A caller may provide its own block of at least 40 bytes
   and initialise it with LUMOBARDMREADER_InitBarScanner (and must then not pass it to
   LUMOBARDMREADER_FreeBarScanner). The search rectangle, maximum and pass flags are written by
   the caller straight into the record before LUMOBARDMREADER_ScanBar. */
typedef struct BarScanner {
  const void* dibSource;   /* 0: packed DIB, owned by the caller and only read; null = none */
  uint32_t searchX;        /* 4: first column searched */
  uint32_t searchY;        /* 8: first row searched, from the top of the picture */
  uint32_t searchWidth;    /* 12: columns to search; 0 = up to the last column */
  uint32_t searchHeight;   /* 16: rows to search; 0 = down to the last row */
  uint8_t count;           /* 20: valid entries in the result array */
  uint8_t padding1[3];     /* 21 */
  BarcodeResult* results;  /* 24: owned by the scanner; valid until the next ScanBar or Free */
  uint8_t maximum;         /* 28: most symbols to report; 0 means 20 */
  uint8_t passFlags;       /* 29: bit 0 image as given, bit 1 inverted image; 0 or > 3 means 3 */
  uint8_t padding2[2];     /* 30 */
  double elapsed;          /* 32: seconds taken by the last ScanBar */
  uint8_t reserved[32];    /* 40: never read or written by the library */
} BarScanner;

/* The library's image record: one allocated block holding a 40-byte BITMAPINFOHEADER, the colour
   table and the pixel rows, stored bottom-up. 44 bytes on 32-bit. */
typedef struct ScImage {
  uint32_t width;          /* 0 */
  uint32_t height;         /* 4 */
  uint16_t bitDepth;       /* 8: 1, 8 or 24 */
  uint16_t padding1;       /* 10 */
  uint32_t stride;         /* 12: bytes per stored row, a multiple of 4 */
  uint32_t pixelSize;      /* 16: stride * height */
  uint8_t* dib;            /* 20: the block; null when the image is empty */
  uint8_t* pixels;         /* 24: first stored row (the bottom of the picture) inside the block */
  int32_t xResolution;     /* 28: dots per inch */
  int32_t yResolution;     /* 32: dots per inch */
  uint32_t reserved;       /* 36 */
  uint16_t polarity;       /* 40: SC_POLARITY_* for 1-bit images */
  uint16_t padding2;       /* 42 */
} ScImage;

/* Windows bitmap and device-context handles (HBITMAP, HDC), passed through unchanged. */
typedef void* ScBitmapHandle;
typedef void* ScDeviceContext;

/* ---- Scanner exports (stdcall on 32-bit Windows) ----------------------------------------------
   The DIB source must be an uncompressed DIB with a 40-byte BITMAPINFOHEADER, the full colour
   table (2 entries for 1 bit, 256 for 8 bits, none for 24 bits) and then the pixel rows; 1, 8 and
   24 bits per pixel are read. The library has no way to learn the buffer's length, so the caller
   must ensure it holds header, table and biSizeImage bytes of rows (or |biHeight| packed rows when
   biSizeImage is 0). Top-down DIBs (negative biHeight) are accepted. */

LUMOBARDMREADER_API BarScanner* LUMOBARDMREADER_CALL LUMOBARDMREADER_NewBarScanner(void);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_InitBarScanner(BarScanner* scanner);
LUMOBARDMREADER_API const void* LUMOBARDMREADER_CALL LUMOBARDMREADER_SetDibSource(BarScanner* scanner,
                                                                                const void* dib);
LUMOBARDMREADER_API const void* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetDibSource(const BarScanner* scanner);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_ScanBar(BarScanner* scanner);
LUMOBARDMREADER_API uint8_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeCount(const BarScanner* scanner);
/* Null when index < 0 or index >= count. The pointer stays valid until the next ScanBar or
   FreeBarScanner on this scanner. */
LUMOBARDMREADER_API BarcodeResult* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcode(const BarScanner* scanner,
                                                                                 int32_t index);
LUMOBARDMREADER_API const char* LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeValue(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX1(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY1(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX2(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY2(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX3(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY3(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeX4(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeY4(const BarcodeResult* result);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeRows(const BarcodeResult* result);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeColumns(const BarcodeResult* result);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetVersion(void);
/* Frees the result array and the record, and forgets the record's search options. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_FreeBarScanner(BarScanner* scanner);
/* Sets the search options (LUMOBARDMREADER_SEARCH_* bits) that the following ScanBar calls on
   this record use; 0, the default, is the usual search alone. The options are held by the library
   beside the record, keyed by its address, so the record's layout is unchanged:
   LUMOBARDMREADER_InitBarScanner and LUMOBARDMREADER_FreeBarScanner reset them to 0. Returns 0,
   LUMOBARDMREADER_STATUS_NULL_SCANNER, or LUMOBARDMREADER_STATUS_BAD_OPTIONS for an unknown bit
   (the options are then left as they were). */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_SetSearchOptions(BarScanner* scanner,
                                                                                   uint32_t options);

/* ---- Reading metadata (stdcall on 32-bit Windows) ---------------------------------------------
   What each result of the last ScanBar says beyond its record, kept by the library beside the
   result array (the record layouts are unchanged); valid until the next ScanBar or
   FreeBarScanner on this scanner. `index` counts from 0 like LUMOBARDMREADER_GetBarcode. Each
   returns LUMOBARDMREADER_STATUS_OK, LUMOBARDMREADER_STATUS_NULL_SCANNER for a null scanner or a
   null out pointer, LUMOBARDMREADER_STATUS_NO_SUCH_RESULT for index >= count, or
   LUMOBARDMREADER_STATUS_NOT_PRESENT where the symbol holds no such field; out values are left
   untouched unless OK is returned. */

/* The number of bytes of the result's value, 0 bytes inside it counted (at most 3118). */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeLength(const BarScanner* scanner,
                                                                                   uint32_t index,
                                                                                   uint32_t* length);
/* LUMOBARDMREADER_FLAG_* bits. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeFlags(const BarScanner* scanner,
                                                                                  uint32_t index,
                                                                                  uint32_t* flags);
/* The symbology identifier a scanner would transmit before the value (ISO/IEC 16022:2006,
   Annex N): "]d1" plain, "]d2" GS1, "]d3" AIM application, "]d4" ECI, "]d5" GS1 with ECI,
   "]d6" AIM application with ECI; written with its terminating NUL (4 bytes). */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeSymbologyId(const BarScanner* scanner,
                                                                                        uint32_t index,
                                                                                        char identifier[4]);
/* The first ECI designator of the symbol (0..999999); NOT_PRESENT when it has none. Whether more
   followed is LUMOBARDMREADER_FLAG_MORE_ECI; the value's bytes are kept as encoded. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeEci(const BarScanner* scanner,
                                                                                uint32_t index,
                                                                                uint32_t* designator);
/* The Structured Append header: position 1..16, total 2..16 and the file identification 0..65535
   ((c1 - 1) * 254 + (c2 - 1) of its two codewords); NOT_PRESENT when the symbol stands alone. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_CALL LUMOBARDMREADER_GetBarcodeStructuredAppend(
    const BarScanner* scanner, uint32_t index, uint32_t* position, uint32_t* total, uint32_t* fileId);

/* ---- Image exports (cdecl) ---------------------------------------------------------------------
   The caller allocates the ScImage record (zero it first); the library owns its DIB block, so
   release every image with ScDestroyImage. */

/* Builds a white image from width, height, bitDepth, resolutions and polarity already set. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScCreateImage(ScImage* image);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScDestroyImage(ScImage* image);
/* Imports a packed DIB (see the scanner exports above for what the buffer must hold). */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScCreateImageFromHandle(ScImage* image, const void* dib);
/* Imports a bitmap; deeper than 24 bits is read as 24-bit. Resolutions and polarity are kept. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScCreateImageFromHBITMAP(ScImage* image,
                                                                              ScBitmapHandle bitmap);
/* A new packed DIB copy of the image; null when the image is empty or memory is exhausted.
   On Windows the block comes from GlobalAlloc (GMEM_FIXED): release it with GlobalFree, which works
   whatever C runtime the caller uses. Elsewhere release it with free(). */
LUMOBARDMREADER_API void* LUMOBARDMREADER_SC_CALL ScCopyImageToHandle(const ScImage* image);
/* A device-dependent bitmap for deviceContext, or a DIB section when it is null; null on failure.
   The caller releases it with DeleteObject. */
LUMOBARDMREADER_API ScBitmapHandle LUMOBARDMREADER_SC_CALL ScCopyImageToHBITMAP(const ScImage* image,
                                                                                ScDeviceContext deviceContext);
LUMOBARDMREADER_API int32_t LUMOBARDMREADER_SC_CALL ScGetImgVersion(void);
/* The following keep their historical entry points and ignore their arguments:
   ScChangeContrast returns 0, the file functions return LUMOBARDMREADER_STATUS_NOT_SUPPORTED. */
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScChangeContrast(ScImage* image, int32_t amount);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScReadBMP(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScReadJPG(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScReadPNG(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScReadTIF(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScWriteBMP(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScWriteJPG(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScWritePNG(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScWriteTIF(ScImage* image, const char* path);
LUMOBARDMREADER_API uint32_t LUMOBARDMREADER_SC_CALL ScCountTIFPages(const char* path);

#ifdef __cplusplus
}
#endif

#endif /* LUMOBAR_DMREADER_H */
