// wexa-demo-forms: fills a folder feeder with demonstration forms of two pages each. Every first
// page carries its identifier in the recognition zone of the demonstration zone settings; the
// forms named "-" get an empty zone, which recognition cannot read.
//
//   wexa-demo-forms FOLDER IDENTIFIER|- ...
//
// Pages are written as "sheetNNN.tif" (CCITT group 4, 300 dpi), in feeding order.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "adapters/tiff_page_writer.h"
#include "form_page_drawing.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: wexa-demo-forms FOLDER IDENTIFIER|- ...\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    int sheet = 0;
    auto write = [&](const wexa::adapters::BilevelPage& page) {
      char name[32];
      std::snprintf(name, sizeof name, "sheet%03d.tif", ++sheet);
      wexa::adapters::writeTiffPage(page, folder / name, wexa::adapters::TiffCompression::CcittGroup4);
    };
    for (int i = 2; i < argc; ++i) {
      const std::string identifier = argv[i] == std::string("-") ? std::string() : argv[i];
      write(wexa::testing::drawFormPage(identifier));
      write(wexa::testing::drawFormPage(""));
      std::printf("form %d: %s\n", i - 1, identifier.empty() ? "(unreadable zone)" : identifier.c_str());
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wexa-demo-forms: %s\n", error.what());
    return 1;
  }
}
