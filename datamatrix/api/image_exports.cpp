// The Sc image exports: thin entry points over the image operations.

#include "image/bitmap_handle.h"
#include "image/dib_import.h"
#include "image/image_allocation.h"
#include "lumobar_dmreader.h"

namespace {
constexpr std::int32_t kImageLibraryVersion = 65557;
}  // namespace

extern "C" {

// Each creator rejects a null ScImage pointer itself, returning kNullImage before any image
// operation runs. Otherwise the status comes straight from the operation on the dereferenced
// record.
uint32_t LUMOBARDMREADER_SC_CALL ScCreateImage(ScImage* image) {
  if (image == nullptr) return dmreader::kNullImage;
  return dmreader::AllocateImage(*image);
}

// Unlike the creators, destruction accepts null as a no-op and reports kOk in every case, so a
// caller may destroy unconditionally on cleanup paths.
uint32_t LUMOBARDMREADER_SC_CALL ScDestroyImage(ScImage* image) {
  if (image != nullptr) dmreader::ReleaseImage(*image);
  return dmreader::kOk;
}

// Only the image pointer is tested here; the DIB pointer goes to ImportPackedDib as given.
uint32_t LUMOBARDMREADER_SC_CALL ScCreateImageFromHandle(ScImage* image, const void* dib) {
  if (image == nullptr) return dmreader::kNullImage;
  return dmreader::ImportPackedDib(*image, dib);
}

uint32_t LUMOBARDMREADER_SC_CALL ScCreateImageFromHBITMAP(ScImage* image, ScBitmapHandle bitmap) {
  if (image == nullptr) return dmreader::kNullImage;
  return dmreader::ImportBitmapHandle(*image, bitmap);
}

// The copy functions report a null image by returning a null handle rather than a status, because
// their return value is the handle itself.
void* LUMOBARDMREADER_SC_CALL ScCopyImageToHandle(const ScImage* image) {
  return image == nullptr ? nullptr : dmreader::CopyImageToPackedDib(*image);
}

ScBitmapHandle LUMOBARDMREADER_SC_CALL ScCopyImageToHBITMAP(const ScImage* image, ScDeviceContext deviceContext) {
  return image == nullptr ? nullptr : dmreader::ExportBitmapHandle(*image, deviceContext);
}

// Returns the image library's own version constant, which is separate from the scanner library's
// kLibraryVersion.
int32_t LUMOBARDMREADER_SC_CALL ScGetImgVersion(void) { return kImageLibraryVersion; }

uint32_t LUMOBARDMREADER_SC_CALL ScChangeContrast(ScImage* /*image*/, int32_t /*amount*/) { return dmreader::kOk; }

// File input and output were never part of this library; the entry points stay for old callers.
uint32_t LUMOBARDMREADER_SC_CALL ScReadBMP(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScReadJPG(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScReadPNG(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScReadTIF(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScWriteBMP(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScWriteJPG(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScWritePNG(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScWriteTIF(ScImage*, const char*) { return dmreader::kNotSupported; }
uint32_t LUMOBARDMREADER_SC_CALL ScCountTIFPages(const char*) { return dmreader::kNotSupported; }

}  // extern "C"
