// Picture files as the folder feeder and the imaging control's LoadImageFile read them: any bytes,
// through the picture libraries and the conversion to a bilevel page. A file gives a whole page or
// a runtime_error naming it; never a crash, a read outside memory, or a page whose row padding is
// set (the TIFF and PDF writers take the rows as they stand).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "adapters/page_file_reader.h"
#include "run_folder.h"

namespace {

const std::filesystem::path& PictureFile() {
  static const std::filesystem::path file = wexa::fuzz::RunFolder("wexa-fuzz-page") / "page.tif";
  return file;
}

void CheckPage(const wexa::adapters::BilevelPage& page) {
  if (page.width <= 0 || page.height <= 0) std::abort();
  if (page.bits.size() != static_cast<std::size_t>(page.stride()) * page.height) std::abort();
  if (page.width % 8 == 0) return;
  const auto unused = static_cast<std::uint8_t>(0xFF >> (page.width % 8));
  for (int y = 0; y < page.height; ++y) {
    if ((page.row(y).back() & unused) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& file = PictureFile();
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  try {
    CheckPage(wexa::adapters::ReadPageFile(file));
  } catch (const std::runtime_error& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
  return 0;
}
