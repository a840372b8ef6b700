#include "pdf_page_writer.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

#include "atomic_file.h"

namespace wexa::adapters {

namespace {

constexpr int kAssumedDpi = 300;
constexpr HPDF_REAL kMinimumPagePoints = 3;

// libharu reports errors through a callback and keeps going; the status is recorded here
// and turned into an exception once control is back in our code.
struct HaruStatus {
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void RecordError(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
  auto* status = static_cast<HaruStatus*>(userData);
  if (status->error == HPDF_OK) *status = {error, detail};
}

std::string Hex(HPDF_STATUS code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  return text;
}

struct HaruDocFree {
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

void WriteTo(const BilevelPage& page, const std::filesystem::path& file, const PdfDocumentInfo& info) {
  const std::string name = file.string();
  HaruStatus status;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, HaruDocFree> doc(HPDF_New(RecordError, &status));
  if (!doc) throw std::runtime_error("Cannot create PDF file: " + name);
  HPDF_Doc pdf = doc.get();

  // Without image compression libharu stores the Group 4 flag but raw bits: an unreadable page.
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, info.title.c_str());
  HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, info.title.c_str());
  HPDF_SetInfoAttr(pdf, HPDF_INFO_AUTHOR, info.author.c_str());

  // libharu's black-is-one flag works the other way round from its name: with HPDF_FALSE the
  // image's 1 bits print black, which is how our pages hold ink.
  HPDF_Image image = HPDF_Image_LoadRaw1BitImageFromMem(pdf, page.bits.data(), page.width, page.height,
                                                        page.stride(), HPDF_FALSE, HPDF_TRUE);
  const double dpi = page.dpi > 0 ? page.dpi : kAssumedDpi;
  const auto widthPt = static_cast<HPDF_REAL>(page.width * 72.0 / dpi);
  const auto heightPt = static_cast<HPDF_REAL>(page.height * 72.0 / dpi);
  HPDF_Page pdfPage = HPDF_AddPage(pdf);
  if (image && pdfPage) {
    // PDF pages are at least 3 points wide and high; a smaller image sits in the top left corner.
    const auto pageHeight = std::max(heightPt, kMinimumPagePoints);
    HPDF_Page_SetWidth(pdfPage, std::max(widthPt, kMinimumPagePoints));
    HPDF_Page_SetHeight(pdfPage, pageHeight);
    HPDF_Page_DrawImage(pdfPage, image, 0, pageHeight - heightPt, widthPt, heightPt);
  }
  // The document is built in memory and written by us: libharu leaks part of a document
  // whose file it fails to write.
  if (status.error == HPDF_OK) HPDF_SaveToStream(pdf);
  if (status.error != HPDF_OK || !image || !pdfPage)
    throw std::runtime_error("Cannot write PDF file: " + name + " (libharu error " + Hex(status.error) + ")");
  std::vector<HPDF_BYTE> bytes(HPDF_GetStreamSize(pdf));
  auto length = static_cast<HPDF_UINT32>(bytes.size());
  HPDF_ResetStream(pdf);
  if (HPDF_ReadFromStream(pdf, bytes.data(), &length) != HPDF_OK && length != bytes.size())
    throw std::runtime_error("Cannot write PDF file: " + name);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
  out.close();
  if (!out) throw std::runtime_error("Cannot write PDF file: " + name);
}

}  // namespace

void WritePdfPage(const BilevelPage& page, const std::filesystem::path& file, const PdfDocumentInfo& info) {
  if (page.empty()) throw std::invalid_argument("Cannot save an empty image: " + file.string());
  WriteFileAtomically(file, [&](const std::filesystem::path& part) { WriteTo(page, part, info); });
}

}  // namespace wexa::adapters
