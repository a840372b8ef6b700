// wexa-demo-forms: fills a folder feeder with demonstration forms of two pages each. Every first
// page carries its identifier in the recognition zone of the demonstration zone settings, and may
// carry an identifier symbol (a DataMatrix made by zint) beside it; "-" leaves the zone empty, which
// recognition cannot read.
//
//   wexa-demo-forms FOLDER ZONE[/SYMBOL[/turned]] ...
//
// ZONE is the text printed in the zone ("-" none), SYMBOL the text of the symbol (none when
// absent), "turned" feeds both pages of the form upside down. Pages are written as "sheetNNN.tif"
// (CCITT group 4, 300 dpi), in feeding order.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/tiff_page_writer.h"
#include "form_page_drawing.h"
#include "identifier_symbol_drawing.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: wexa-demo-forms FOLDER ZONE[/SYMBOL[/turned]] ...\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    int sheet = 0;
    auto write = [&](wexa::adapters::BilevelPage page, bool turned) {
      if (turned) wexa::adapters::TurnUpsideDown(page);
      char name[32];
      std::snprintf(name, sizeof name, "sheet%03d.tif", ++sheet);
      wexa::adapters::WriteTiffPage(page, folder / name, wexa::adapters::TiffCompression::CcittGroup4);
    };
    for (int i = 2; i < argc; ++i) {
      const auto parts = Split(argv[i], '/');
      const std::string zone = parts[0] == "-" ? std::string() : parts[0];
      const std::string symbol = parts.size() > 1 ? parts[1] : std::string();
      const bool turned = parts.size() > 2 && parts[2] == "turned";
      write(symbol.empty() ? wexa::testing::DrawFormPage(zone) : wexa::testing::DrawFormPageWithSymbol(zone, symbol),
            turned);
      write(wexa::testing::DrawFormPage(""), turned);
      std::printf("form %d: zone %s, %s%s\n", i - 1, zone.empty() ? "unreadable" : ("\"" + zone + "\"").c_str(),
                  symbol.empty() ? "no symbol" : ("symbol \"" + symbol + "\"").c_str(),
                  turned ? ", fed upside down" : "");
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wexa-demo-forms: %s\n", error.what());
    return 1;
  }
}
