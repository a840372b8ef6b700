// Loads the DLL by name, as the imaging component does, and calls every export through its plain
// name with the stack measured around the call: the LUMOBARDMREADER_ functions must remove their
// own arguments (stdcall), the Sc functions must leave them to the caller (cdecl).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "call_probe.h"
#include "lumobar_dmreader.h"

namespace {

// Decides how many argument bytes the callee must remove: ExpectCalls turns Stdcall into 4 bytes
// per argument and Cdecl into 0.
enum class Convention { Stdcall, Cdecl };

// One probed call: the export's plain name, the 32-bit argument words that ProbeCall pushes right
// to left, and the EAX value expected after masking.
struct ExportCall {
  const char* name;
  Convention convention;
  std::vector<std::uint32_t> arguments;
  std::uint32_t expectedResult;
  std::uint32_t resultMask = 0xFFFFFFFFu;  // narrow results leave the upper bits of EAX undefined
};

// Truncates a pointer to one 32-bit argument word; this keeps the whole address only where
// pointers are 4 bytes, as in the 32-bit process the probe's 4-byte pushes assume.
std::uint32_t Word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// A white 8-bit bottom-up DIB: header, grey ramp, rows.
std::vector<std::uint8_t> WhiteDib(std::int32_t width, std::int32_t height) {
  // Rows of an 8-bit DIB are padded to a multiple of 4 bytes: width 24 gives 24, width 25 gives
  // 28.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3u) & ~3u;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biSizeImage = stride * static_cast<std::uint32_t>(height);
  // The 40-byte header, then 1024 bytes for 256 four-byte table entries, then the rows; filling
  // with 0xFF makes every pixel index 255, the white end of the ramp written below.
  std::vector<std::uint8_t> dib(sizeof header + 1024 + header.biSizeImage, 0xFF);
  std::memcpy(dib.data(), &header, sizeof header);
  // Entries are blue, green, red, reserved; equal components make entry i the grey level i.
  for (int i = 0; i < 256; ++i) {
    std::uint8_t* entry = dib.data() + sizeof header + 4 * i;
    entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
    entry[3] = 0;
  }
  return dib;
}

// Each test loads the DLL afresh and TearDown frees it; if loading fails, module_ stays null and
// FreeLibrary is skipped.
class LoadedReaderDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("lumobar.dmreader.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed, error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // For each call, looks the export up by plain name, runs it through ProbeCall, and compares the
  // bytes it popped and its masked result: SetSearchOptions with two arguments must pop 8 bytes, a
  // cdecl Sc function 0. A failed lookup assertion leaves only this helper, so the rest of that
  // list is not run.
  void ExpectCalls(const std::vector<ExportCall>& calls) {
    for (const ExportCall& call : calls) {
      // One list holds many calls, several to the same export, so each failure is tagged with the
      // export's name.
      SCOPED_TRACE(call.name);
      const FARPROC function = GetProcAddress(module_, call.name);
      ASSERT_NE(function, nullptr) << "not exported under its plain name";
      const dmtest::ProbedCall probed =
          dmtest::ProbeCall(reinterpret_cast<const void*>(function), call.arguments);
      const std::uint32_t expectedPopped =
          call.convention == Convention::Stdcall ? 4u * static_cast<std::uint32_t>(call.arguments.size()) : 0u;
      EXPECT_EQ(probed.argumentBytesPopped, expectedPopped);
      EXPECT_EQ(probed.result & call.resultMask, call.expectedResult);
    }
  }

  HMODULE module_ = nullptr;
};

TEST_F(LoadedReaderDll, ScannerExportsAreStdcall) {
  const std::vector<std::uint8_t> dib = WhiteDib(24, 16);
  BarcodeResult result{};
  result.x1 = 11; result.y1 = 12; result.x2 = 21; result.y2 = 22;
  result.x3 = 31; result.y3 = 32; result.x4 = 41; result.y4 = 42;
  result.rows = 14;
  result.columns = 16;
  std::uint32_t out = 0;
  char identifier[4] = {};

  // The scanner comes from the library, since only a library-made record may be freed by it
  // together with the result array the scan allocates.
  const FARPROC create = GetProcAddress(module_, "LUMOBARDMREADER_NewBarScanner");
  ASSERT_NE(create, nullptr);
  // NewBarScanner takes no arguments, so both conventions pop 0 here; the check only shows that
  // nothing extra was removed.
  const dmtest::ProbedCall created = dmtest::ProbeCall(reinterpret_cast<const void*>(create), {});
  ASSERT_EQ(created.argumentBytesPopped, 0u);
  ASSERT_NE(created.result, 0u);
  // The record address serves both as an argument word for later calls and, through record, for
  // reading fields back after the scan.
  const std::uint32_t scanner = created.result;
  const auto* record = reinterpret_cast<const BarScanner*>(static_cast<std::uintptr_t>(scanner));

  const auto S = Convention::Stdcall;
  // The list runs in order on one scanner: initialised, given the DIB, options set, scanned, then
  // queried, so later results rest on earlier calls. With nothing found, GetBarcode gives null for
  // index 0 and for 0xFFFFFFFF. The field getters read the test's own BarcodeResult, so the values
  // 11 to 42 set above come back without any scan.
  ExpectCalls({
      {"LUMOBARDMREADER_GetVersion", S, {}, 100},
      {"LUMOBARDMREADER_InitBarScanner", S, {0}, LUMOBARDMREADER_STATUS_NULL_SCANNER},
      {"LUMOBARDMREADER_InitBarScanner", S, {scanner}, LUMOBARDMREADER_STATUS_OK},
      {"LUMOBARDMREADER_SetDibSource", S, {scanner, Word(dib.data())}, Word(dib.data())},
      {"LUMOBARDMREADER_GetDibSource", S, {scanner}, Word(dib.data())},
      {"LUMOBARDMREADER_ScanBar", S, {0}, LUMOBARDMREADER_STATUS_NULL_SCANNER},
      {"LUMOBARDMREADER_SetSearchOptions", S, {0, LUMOBARDMREADER_SEARCH_THOROUGH},
       LUMOBARDMREADER_STATUS_NULL_SCANNER},
      {"LUMOBARDMREADER_SetSearchOptions", S, {scanner, 0x80u}, LUMOBARDMREADER_STATUS_BAD_OPTIONS},
      {"LUMOBARDMREADER_SetSearchOptions", S, {scanner, LUMOBARDMREADER_SEARCH_THOROUGH},
       LUMOBARDMREADER_STATUS_OK},
      {"LUMOBARDMREADER_ScanBar", S, {scanner}, LUMOBARDMREADER_STATUS_OK},
      {"LUMOBARDMREADER_GetBarcodeCount", S, {scanner}, 0, 0xFFu},
      {"LUMOBARDMREADER_GetBarcode", S, {scanner, 0}, 0},
      {"LUMOBARDMREADER_GetBarcode", S, {scanner, 0xFFFFFFFFu}, 0},
      {"LUMOBARDMREADER_GetBarcodeValue", S, {Word(&result)}, Word(result.value)},
      {"LUMOBARDMREADER_GetBarcodeX1", S, {Word(&result)}, 11},
      {"LUMOBARDMREADER_GetBarcodeY1", S, {Word(&result)}, 12},
      {"LUMOBARDMREADER_GetBarcodeX2", S, {Word(&result)}, 21},
      {"LUMOBARDMREADER_GetBarcodeY2", S, {Word(&result)}, 22},
      {"LUMOBARDMREADER_GetBarcodeX3", S, {Word(&result)}, 31},
      {"LUMOBARDMREADER_GetBarcodeY3", S, {Word(&result)}, 32},
      {"LUMOBARDMREADER_GetBarcodeX4", S, {Word(&result)}, 41},
      {"LUMOBARDMREADER_GetBarcodeY4", S, {Word(&result)}, 42},
      {"LUMOBARDMREADER_GetBarcodeRows", S, {Word(&result)}, 14},
      {"LUMOBARDMREADER_GetBarcodeColumns", S, {Word(&result)}, 16},
      // The metadata exports: the scan found nothing, so index 0 is no result; a null out pointer
      // is refused first.
      {"LUMOBARDMREADER_GetBarcodeLength", S, {scanner, 0, Word(&out)}, LUMOBARDMREADER_STATUS_NO_SUCH_RESULT},
      {"LUMOBARDMREADER_GetBarcodeLength", S, {scanner, 0, 0}, LUMOBARDMREADER_STATUS_NULL_SCANNER},
      {"LUMOBARDMREADER_GetBarcodeFlags", S, {scanner, 0, Word(&out)}, LUMOBARDMREADER_STATUS_NO_SUCH_RESULT},
      {"LUMOBARDMREADER_GetBarcodeSymbologyId", S, {scanner, 0, Word(identifier)},
       LUMOBARDMREADER_STATUS_NO_SUCH_RESULT},
      {"LUMOBARDMREADER_GetBarcodeEci", S, {0, 0, Word(&out)}, LUMOBARDMREADER_STATUS_NULL_SCANNER},
      {"LUMOBARDMREADER_GetBarcodeStructuredAppend", S, {scanner, 0, Word(&out), Word(&out), Word(&out)},
       LUMOBARDMREADER_STATUS_NO_SUCH_RESULT},
  });
  // The scan wrote the record through the DLL: its normalised fields read back here.
  EXPECT_EQ(record->maximum, 20);
  EXPECT_EQ(record->passFlags, 3);
  EXPECT_NE(record->results, nullptr);

  // Freed last, after the record's fields have been read, since the record must not be touched
  // once the library has released it.
  ExpectCalls({{"LUMOBARDMREADER_FreeBarScanner", S, {scanner}, 0}});
}

// The image has no pixels until ScCreateImage in the list, and ScDestroyImage follows it; empty
// stays zeroed, so the handle and bitmap imports get nothing to read. The file readers and writers
// are given literal names and must answer NOT_SUPPORTED.
TEST_F(LoadedReaderDll, ImageExportsAreCdecl) {
  ScImage empty{};
  ScImage image{};
  image.width = 9;
  image.height = 4;
  image.bitDepth = 8;

  const auto C = Convention::Cdecl;
  ExpectCalls({
      {"ScGetImgVersion", C, {}, 65557},
      {"ScChangeContrast", C, {Word(&image), 5}, 0},
      {"ScCreateImage", C, {0}, LUMOBARDMREADER_STATUS_NULL_IMAGE},
      {"ScCreateImage", C, {Word(&image)}, LUMOBARDMREADER_STATUS_OK},
      {"ScDestroyImage", C, {Word(&image)}, LUMOBARDMREADER_STATUS_OK},
      {"ScCreateImageFromHandle", C, {Word(&empty), 0}, LUMOBARDMREADER_STATUS_NO_DIB},
      {"ScCreateImageFromHBITMAP", C, {Word(&empty), 0}, LUMOBARDMREADER_STATUS_BITMAP_FAILURE},
      {"ScCopyImageToHandle", C, {Word(&empty)}, 0},
      {"ScCopyImageToHBITMAP", C, {0, 0}, 0},
      {"ScReadBMP", C, {Word(&empty), Word("a.bmp")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScReadJPG", C, {Word(&empty), Word("a.jpg")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScReadPNG", C, {Word(&empty), Word("a.png")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScReadTIF", C, {Word(&empty), Word("a.tif")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScWriteBMP", C, {Word(&empty), Word("a.bmp")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScWriteJPG", C, {Word(&empty), Word("a.jpg")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScWritePNG", C, {Word(&empty), Word("a.png")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScWriteTIF", C, {Word(&empty), Word("a.tif")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
      {"ScCountTIFPages", C, {Word("a.tif")}, LUMOBARDMREADER_STATUS_NOT_SUPPORTED},
  });
  // Read after the list runs: ScDestroyImage must have cleared the block pointer while keeping the
  // dimensions set above.
  EXPECT_EQ(image.dib, nullptr) << "ScDestroyImage released the block";
  EXPECT_EQ(image.width, 9u) << "and kept the dimensions";
}

// The stdcall forms with @ suffix or leading underscore must not resolve, so GetProcAddress
// callers find only plain names.
TEST_F(LoadedReaderDll, DecoratedNamesAreNotExported) {
  for (const char* decorated : {"LUMOBARDMREADER_ScanBar@4", "_LUMOBARDMREADER_ScanBar@4",
                                "_LUMOBARDMREADER_GetVersion@0", "_ScCreateImage"}) {
    EXPECT_EQ(GetProcAddress(module_, decorated), nullptr) << decorated;
  }
}

}  // namespace
