// dmread driven as a user runs it: files made at test time from independent encoders' symbols, in
// every format it reads, and the printed results, JSON, exit status and error messages checked.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <regex>
#include <sstream>

#include "picture_reader.h"
#include "support/degraded_symbols.h"
#include "tool_test_support.h"

namespace dmread::test {
namespace {

using K = PixelKind;

// One printed result line, parsed back.
struct Line {
  // The path exactly as dmread printed it, with any page part split off.
  std::string file;
  // Stays 1 when the line has no " page N" part.
  int page = 1;
  unsigned rows = 0, columns = 0, pass = 0;
  // The four corners as x, y pairs, in printed order.
  std::array<std::array<int, 2>, 4> corners{};
  std::string text;  // unescaped bytes
  std::string marks;  // what the symbol says about itself, as printed before the text
};

// Reverses dmread's escaping: \xHH becomes the byte with that hex value, and a backslash before
// any other character yields that character. For an \xHH escape, i += 3 plus the loop's step skips
// all four characters; for example, \x09 gives a tab.
std::string Unescape(const std::string& escaped) {
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      out += escaped[i];
    } else if (escaped[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(escaped.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += escaped[++i];
    }
  }
  return out;
}

// getline drops the newlines, and a final newline adds no empty line, so line counts match the
// number of printed lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Line> SymbolLines(const std::string& out) {
  // The file part is matched lazily so that an optional " page N" is split off. The marks are zero
  // or more of the known words, each after a space. The text runs from the first to the last
  // double quote on the line and is still escaped.
  static const std::regex pattern(
      R"re(^(.*?)(?: page (\d+))?: (\d+)x(\d+) pass (\d) corners \((-?\d+),(-?\d+)\) \((-?\d+),(-?\d+)\) \((-?\d+),(-?\d+)\) \((-?\d+),(-?\d+)\)((?: (?:gs1|aim|eci \d+|append \d+/\d+ file \d+|reader-programming|mirrored))*) "(.*)"$)re");
  std::vector<Line> lines;
  for (const std::string& text : SplitLines(out)) {
    std::smatch m;
    // Lines that do not fit, such as "no symbol found" lines, are skipped, so the result holds
    // only found symbols, in output order.
    if (!std::regex_match(text, m, pattern)) continue;
    Line line;
    line.file = m[1];
    if (m[2].matched) line.page = std::stoi(m[2]);
    line.rows = static_cast<unsigned>(std::stoul(m[3]));
    line.columns = static_cast<unsigned>(std::stoul(m[4]));
    line.pass = static_cast<unsigned>(std::stoul(m[5]));
    // Corner c's x and y are groups 6 + 2c and 7 + 2c; corner 3 (c = 2), for example, is groups 10
    // and 11.
    for (int c = 0; c < 4; ++c) line.corners[c] = {std::stoi(m[6 + 2 * c]), std::stoi(m[7 + 2 * c])};
    // Marks keep their leading space, so a symbol with no marks gives an empty string and a GS1
    // symbol gives " gs1".
    line.marks = m[14];
    line.text = Unescape(m[15]);
    lines.push_back(line);
  }
  return lines;
}

// Corners are located to the pixel; one pixel either way is within what the reader promises.
void ExpectSymbol(const Line& line, const std::string& text, const PlacedSymbol& placed, unsigned pass = 1) {
  EXPECT_EQ(line.text, text) << line.file;
  EXPECT_EQ(line.rows, placed.rows) << line.file;
  EXPECT_EQ(line.columns, placed.columns) << line.file;
  // pass defaults to 1, which the dark-on-light symbols here expect; the light-on-dark cases pass
  // 2.
  EXPECT_EQ(line.pass, pass) << line.file;
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(line.corners[c][0], placed.corners[c][0], 1) << line.file << " corner " << c + 1 << " x";
    EXPECT_NEAR(line.corners[c][1], placed.corners[c][1], 1) << line.file << " corner " << c + 1 << " y";
  }
}

// A small page of the given kind with one 20x20 symbol holding `text`.
struct SymbolPage {
  Picture page;
  PlacedSymbol placed;
};
// Draws a 20x20 zint symbol at 4 pixels a module, 80 pixels square, placed at left, top on a
// 180x150 page.
SymbolPage MakeSymbolPage(K kind, const std::string& text, int left = 36, int top = 28) {
  SymbolPage p{BlankPage(180, 150, kind), {}};
  p.placed = DrawSymbol(p.page, ZintGrid(text, 20, 20), left, top, 4);
  return p;
}

class DmreadProgram : public testing::Test {
 protected:
  std::string FilePath(const std::string& name) const { return (folder_ / name).string(); }
  // Writes a grey page with a 20x20 symbol holding text and returns its full path, ready to pass
  // to RunDmread.
  std::string WriteSymbolPng(const std::string& name, const std::string& text) {
    WritePng(folder_ / name, MakeSymbolPage(K::Grey, text).page);
    return FilePath(name);
  }
  // A 120x90 grey page with no symbol, for cases that expect "none" or exit status 1.
  std::string WriteBlankPng(const std::string& name) {
    WritePng(folder_ / name, BlankPage(120, 90, K::Grey));
    return FilePath(name);
  }

  // Every file a test writes goes under this folder, named through FilePath.
  TempFolder folder_;
};

// Writes the picture in `format` through Python's imaging module (GIF as a palette of the
// picture's colours, WebP losslessly), from a PNG written beside it.
void WriteWithPython(const std::filesystem::path& path, const Picture& picture, const char* format) {
  // The PNG goes beside the target with ".source.png" appended, and python3 converts it;
  // lossless=True is passed for every format.
  const std::filesystem::path source = path.string() + ".source.png";
  WritePng(source, picture);
  const ProgramRun run = RunProgram(
      "/usr/bin/python3",
      {"-c", "import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], sys.argv[3], lossless=True)",
       source.string(), path.string(), format});
  // An ASSERT in a helper returns only from the helper, so the calling test carries on after a
  // failed conversion.
  ASSERT_EQ(run.exitCode, 0) << format << ": " << run.err;
}

// One row of the format table: the file name, whose extension matches the writer's format, the
// kind of page drawn, and the writer.
struct WrittenFormat {
  const char* name;
  K kind;
  std::function<void(const std::filesystem::path&, const Picture&)> write;
};

TEST_F(DmreadProgram, ReadsTheSymbolInEveryFormatAndDepth) {
  // Each maker returns a writer with its option captured, so the table below stays at one entry
  // per file.
  auto png = [](bool palette) { return [palette](const std::filesystem::path& p, const Picture& pic) { WritePng(p, pic, palette); }; };
  auto bmp = [](BmpLayout l) { return [l](const std::filesystem::path& p, const Picture& pic) { WriteBmp(p, pic, l); }; };
  auto pnm = [](bool plain) { return [plain](const std::filesystem::path& p, const Picture& pic) { WritePnm(p, pic, plain); }; };
  auto jpeg = [](const std::filesystem::path& p, const Picture& pic) { WriteJpeg(p, pic); };
  auto tiff = [](const std::filesystem::path& p, const Picture& pic) { WriteTiff(p, {pic}); };
  auto python = [](const char* format) {
    return [format](const std::filesystem::path& p, const Picture& pic) { WriteWithPython(p, pic, format); };
  };
  // Bilevel, grey and colour pages are spread over the writers, and for BMP over both palette
  // orders and both row orders.
  const std::vector<WrittenFormat> formats{
      {"bilevel.png", K::Bilevel, png(false)},     {"grey.png", K::Grey, png(false)},
      {"colour.png", K::Colour, png(false)},       {"palette.png", K::Colour, png(true)},
      {"grey.jpg", K::Grey, jpeg},                 {"colour.jpg", K::Colour, jpeg},
      {"fax.tif", K::Bilevel, tiff},               {"grey.tif", K::Grey, tiff},
      {"colour.tif", K::Colour, tiff},             {"white0.bmp", K::Bilevel, bmp(BmpLayout::Bits1Entry0White)},
      {"black0.bmp", K::Bilevel, bmp(BmpLayout::Bits1Entry0Black)}, {"grey.bmp", K::Grey, bmp(BmpLayout::Bits8)},
      {"colour.bmp", K::Colour, bmp(BmpLayout::Bits24)}, {"topdown.bmp", K::Colour, bmp(BmpLayout::Bits24TopDown)},
      {"plain.pbm", K::Bilevel, pnm(true)},        {"raw.pbm", K::Bilevel, pnm(false)},
      {"plain.pgm", K::Grey, pnm(true)},           {"raw.pgm", K::Grey, pnm(false)},
      {"plain.ppm", K::Colour, pnm(true)},         {"raw.ppm", K::Colour, pnm(false)},
      {"grey.gif", K::Grey, python("GIF")},        {"colour.gif", K::Colour, python("GIF")},
      {"colour.webp", K::Colour, python("WEBP")},
  };
  std::vector<std::string> files;
  std::vector<PlacedSymbol> placed;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // Each file its own text and position, so that a mix-up of files cannot pass.
    SymbolPage p = MakeSymbolPage(formats[i].kind, "file " + std::to_string(i) + " " + formats[i].name,
                              30 + static_cast<int>(i), 20 + static_cast<int>(i) % 7);
    formats[i].write(folder_ / formats[i].name, p.page);
    files.push_back(FilePath(formats[i].name));
    placed.push_back(p.placed);
  }

  // All files go in one run, and the results are expected in argument order, one line per file.
  const ProgramRun run = RunDmread(files);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<Line> lines = SymbolLines(run.out);
  // A file that fails to read prints no symbol line, so the count catches it before the per-file
  // checks index past the end.
  ASSERT_EQ(lines.size(), formats.size()) << run.out;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(lines[i].file, files[i]);
    ExpectSymbol(lines[i], "file " + std::to_string(i) + " " + formats[i].name, placed[i]);
  }
}

// Files written by the encoders themselves (their own PNG, BMP, TIFF, JPEG and PNM writers).
TEST_F(DmreadProgram, ReadsFilesTheEncodersWrote) {
  const std::string text = "Encoder file 2024";
  const struct {
    std::string file;
    std::string program;
    std::vector<std::string> arguments;
    int margin;  // pixels before the symbol; 4 pixels a module
    // The pass the symbol should be found in; only the reversed, light-on-dark case sets 2.
    unsigned pass = 1;
  } cases[] = {
      {"zint.png", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "-d", text}, 12},
      {"zint.bmp", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "-d", text}, 12},
      {"zint.tif", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "-d", text}, 12},
      // Transparent ground, light-on-dark, and a 4-bit colour palette.
      {"clear.png", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "--nobackground", "-d", text}, 12},
      {"reversed.png", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "--reverse", "-d", text}, 12, 2},
      {"colours.tif", "zint", {"-b", "71", "--vers=6", "--scale=2", "--whitesp=3", "--vwhitesp=3", "--fg=203060", "--bg=F0E8D0", "-d", text}, 12},
      {"dmtx.png", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.jpg", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.bmp", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.tif", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.pbm", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.pgm", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
      {"dmtx.ppm", "dmtxwrite", {"-s", "20x20", "-d", "4", "-m", "16", "-r", "300"}, 16},
  };
  // dmtxwrite gets the text from this file, which RunProgram feeds in as input; zint gets it with
  // -d.
  WriteBytes(folder_ / "text", text);
  std::vector<std::string> files;
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", FilePath(c.file)});
    const ProgramRun made = RunProgram(c.program, arguments, c.program == "dmtxwrite" ? folder_ / "text" : "");
    ASSERT_EQ(made.exitCode, 0) << c.program << " " << c.file << ": " << made.err;
    files.push_back(FilePath(c.file));
  }
  const ProgramRun run = RunDmread(files);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<Line> lines = SymbolLines(run.out);
  ASSERT_EQ(lines.size(), std::size(cases)) << run.out << run.err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Both encoders place the symbol m pixels from the top left at 4 pixels a module, so a 20x20
    // symbol spans m to m + 79. zint's margin of 12, for example, gives corners at 12 and 91.
    const int m = cases[i].margin, last = m + 20 * 4 - 1;
    ExpectSymbol(lines[i], text, PlacedSymbol{{{{m, m}, {last, m}, {last, last}, {m, last}}}, 20, 20}, cases[i].pass);
  }
}

TEST_F(DmreadProgram, ReadsEveryPageOfAMultiPageTiff) {
  SymbolPage first = MakeSymbolPage(K::Bilevel, "first page");
  SymbolPage third = MakeSymbolPage(K::Bilevel, "third page", 60, 40);
  // Page 2 is blank, so its "no symbol found" line must sit between the two found pages.
  WriteTiff(folder_ / "pages.tif", {first.page, BlankPage(180, 150, K::Bilevel), third.page});

  const ProgramRun run = RunDmread({FilePath("pages.tif")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> out = SplitLines(run.out);
  // Three lines: one per page, found or not.
  ASSERT_EQ(out.size(), 3u) << run.out;
  EXPECT_EQ(out[1], FilePath("pages.tif") + " page 2: no symbol found");
  const std::vector<Line> lines = SymbolLines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].page, 1);
  ExpectSymbol(lines[0], "first page", first.placed);
  EXPECT_EQ(lines[1].page, 3);
  ExpectSymbol(lines[1], "third page", third.placed);
}

// Control bytes, bytes above 127 and the quoting characters come out exactly, escaped.
TEST_F(DmreadProgram, PrintsTheDecodedBytesExactly) {
  // A control byte, a tab, two bytes above 127, a backslash and a double quote, bracketed by plain
  // letters.
  const std::string bytes = std::string("A\x01\tB\xe9\xff\\\"z");
  Picture page = BlankPage(180, 150, K::Grey);
  const PlacedSymbol placed = DrawSymbol(page, ZintGrid(bytes, 20, 20), 30, 30, 4);
  WritePng(folder_ / "bytes.png", page);

  const ProgramRun run = RunDmread({FilePath("bytes.png")});
  // The plain output writes the control bytes, the tab and the bytes above 127 as lowercase \xHH,
  // and puts a backslash before the backslash and the quote.
  EXPECT_NE(run.out.find(R"("A\x01\x09B\xe9\xff\\\"z")"), std::string::npos) << run.out;
  const std::vector<Line> lines = SymbolLines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  ExpectSymbol(lines[0], bytes, placed);

  const ProgramRun json = RunDmread({"--json", FilePath("bytes.png")});
  WriteBytes(folder_ / "bytes.json", json.out);
  // Python reads the JSON text as code points and encodes them as latin-1, turning each one back
  // into a single byte, so the hex shows exactly the bytes the JSON carried.
  const ProgramRun decoded = RunProgram(
      "python3", {"-c", "import json,sys; print(json.loads(sys.stdin.read())['symbols'][0]['text'].encode('latin-1').hex())"},
      folder_ / "bytes.json");
  EXPECT_EQ(decoded.out, "41010942e9ff5c227a\n") << json.out << decoded.err;
}

// Every JSON line parses and says what the text output says, for found, empty, paged and bad files.
TEST_F(DmreadProgram, JsonParsesAndHoldsTheSameResults) {
  // A found symbol, a blank page, a two-page TIFF written just below, and a file that does not
  // exist.
  const std::vector<std::string> files{WriteSymbolPng("one.png", "json one"), WriteBlankPng("blank.png"),
                                       FilePath("pages.tif"), FilePath("missing.png")};
  WriteTiff(folder_ / "pages.tif", {MakeSymbolPage(K::Bilevel, "page one").page, MakeSymbolPage(K::Grey, "page two", 50).page});

  const ProgramRun text = RunDmread(files);
  std::vector<std::string> arguments{"--json"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const ProgramRun json = RunDmread(arguments);
  // The missing file makes both runs exit with 2.
  EXPECT_EQ(json.exitCode, 2);
  EXPECT_EQ(json.exitCode, text.exitCode);
  WriteBytes(folder_ / "out.json", json.out);

  // The JSON, flattened by Python into one line per symbol or picture.
  const char* flatten = R"py(
import json, sys
for line in sys.stdin:
    o = json.loads(line)
    assert set(o) >= {"file", "page", "status", "elapsed", "symbols"}, o
    assert isinstance(o["elapsed"], (int, float)) and o["elapsed"] >= 0
    assert o["status"] in ("found", "none", "error")
    if o["status"] == "error":
        assert o["error"] and not o["symbols"]
    if not o["symbols"]:
        print(o["file"], o["page"], o["status"])
    for s in o["symbols"]:
        corners = " ".join("%d,%d" % (x, y) for x, y in s["corners"])
        print(o["file"], o["page"], o["status"], "%dx%d" % (s["rows"], s["columns"]), s["pass"], corners,
              s["text"].encode("latin-1").hex())
)py";
  // The script asserts the fields every object must carry and prints each symbol, or each picture
  // without one, as a line; a failed assertion exits non-zero.
  const ProgramRun flat = RunProgram("python3", {"-c", flatten}, folder_ / "out.json");
  ASSERT_EQ(flat.exitCode, 0) << flat.err << json.out;

  // The same flattening of the text output and error stream.
  std::ostringstream expected;
  const std::vector<Line> lines = SymbolLines(text.out);
  ASSERT_EQ(lines.size(), 3u) << text.out;
  auto hex = [](const std::string& s) {
    std::string h;
    for (unsigned char c : s) h += "0123456789abcdef"[c >> 4], h += "0123456789abcdef"[c & 15];
    return h;
  };
  auto symbol = [&](const Line& l) {
    expected << l.file << " " << l.page << " found " << l.rows << "x" << l.columns << " " << l.pass;
    for (const auto& c : l.corners) expected << " " << c[0] << "," << c[1];
    expected << " " << hex(l.text) << "\n";
  };
  // The expected lines follow argument order: the symbol, the blank page, both TIFF pages, then
  // the missing file, whose page Python prints as None because the JSON holds null.
  symbol(lines[0]);
  expected << files[1] << " 1 none\n";
  symbol(lines[1]);
  symbol(lines[2]);
  expected << files[3] << " None error\n";
  EXPECT_EQ(flat.out, expected.str());
  EXPECT_EQ(lines[0].text, "json one");
  EXPECT_EQ(lines[2].text, "page two");
}

// GS1, Structured Append, ECI, reader programming, binary and mirrored symbols: the plain output
// marks what applies before the text, the JSON carries the same as fields.
TEST_F(DmreadProgram, MarksWhatEachSymbolSaysAboutItself) {
  if (!dmreader::test::ZintAvailable()) GTEST_SKIP() << "zint is not installed";
  struct Made {
    const char* file;
    std::string data;
    const char* options;
    bool mirrored;
  };
  // Each entry pairs data with zint options that give the symbol one property the reader should
  // mark; the last is drawn mirrored at the 20x64 size that --vers=42 selects.
  const std::vector<Made> made{
      {"gs1.png", "[01]09504000059101[21]AB12[10]77", "--gs1 --square", false},
      {"append.png", "PART 2", "--structapp=2,3,2007", false},
      {"eci.png", "ABC", "--eci=899 --binary", false},
      {"programming.png", "SETUP", "--init", false},
      {"binary.png", std::string("A\0B", 3), "--binary", false},
      {"mirrored.png", "back of the label", "--dmre --vers=42", true},
  };
  std::vector<std::string> files;
  for (const Made& m : made) {
    const auto grid = dmreader::test::GenerateWithZintOptions(m.data, m.options);
    ASSERT_TRUE(grid.has_value()) << m.options;
    Picture page = BlankPage(420, 200, K::Grey);
    // Drawn at 5 pixels a module on a page wide enough for the 64-column symbol: 20 + 320 pixels
    // fit within 420.
    DrawSymbol(page, m.mirrored ? dmreader::test::Mirrored(*grid) : *grid, 20, 20, 5);
    WritePng(folder_ / m.file, page);
    files.push_back(FilePath(m.file));
  }
  const ProgramRun text = RunDmread(files);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  const std::vector<Line> lines = SymbolLines(text.out);
  ASSERT_EQ(lines.size(), made.size()) << text.out;
  // The GS1 text comes with the application identifiers unbracketed and a 0x1D separator after the
  // batch field. The expected Structured Append file id is 260, as dmread reports it, while zint
  // was given 2007.
  const std::vector<std::pair<std::string, std::string>> expected{
      {" gs1", "0109504000059101" "21AB12\x1D" "1077"},
      {" append 2/3 file 260", "PART 2"},
      {" eci 899", "ABC"},
      {" reader-programming", "SETUP"},
      {"", std::string("A\0B", 3)},
      {" mirrored", "back of the label"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].marks, expected[i].first) << lines[i].file;
    EXPECT_EQ(lines[i].text, expected[i].second) << lines[i].file;
  }
  EXPECT_EQ(lines[5].rows, 20u);
  EXPECT_EQ(lines[5].columns, 64u);

  std::vector<std::string> arguments{"--json"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const ProgramRun json = RunDmread(arguments);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  WriteBytes(folder_ / "marks.json", json.out);
  // The script checks that length counts the text's bytes, then prints every other field with keys
  // sorted, so each line holds just the marks and the symbology identifier.
  const char* fields = R"py(
import json, sys
for line in sys.stdin:
    s = json.loads(line)["symbols"][0]
    assert s["length"] == len(s["text"].encode("latin-1")), s
    extra = {k: v for k, v in s.items() if k not in ("text", "rows", "columns", "corners", "pass", "length")}
    print(json.dumps(extra, sort_keys=True))
)py";
  const ProgramRun flat = RunProgram("python3", {"-c", fields}, folder_ / "marks.json");
  ASSERT_EQ(flat.exitCode, 0) << flat.err << json.out;
  EXPECT_EQ(flat.out,
            "{\"gs1\": true, \"symbologyIdentifier\": \"]d2\"}\n"
            "{\"structuredAppend\": {\"fileId\": 260, \"position\": 2, \"total\": 3}, \"symbologyIdentifier\": \"]d1\"}\n"
            "{\"eci\": 899, \"symbologyIdentifier\": \"]d4\"}\n"
            "{\"readerProgramming\": true, \"symbologyIdentifier\": \"]d1\"}\n"
            "{\"symbologyIdentifier\": \"]d1\"}\n"
            "{\"mirrored\": true, \"symbologyIdentifier\": \"]d1\"}\n");
}

TEST_F(DmreadProgram, ExitStatusFollowsWhatWasFound) {
  const std::string found = WriteSymbolPng("found.png", "exit status");
  const std::string blank = WriteBlankPng("blank.png");
  WriteBytes(folder_ / "text.png", "not a picture\n");
  // 0 when a symbol is found and every file reads; 1 when the files read but none holds a symbol;
  // 2 when a file cannot be read or no file is named; --help exits with 0.
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{found}, 0},
      {{blank}, 1},
      {{blank, found}, 0},
      {{found, FilePath("missing.png")}, 2},
      {{blank, FilePath("text.png")}, 2},
      {{"--help"}, 0},
      {{}, 2},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunDmread(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(c.arguments) << "\n" << run.out << run.err;
  }
}

// Unreadable files are named with a reason on the error stream and do not stop the others.
TEST_F(DmreadProgram, BadFilesAreReportedAndTheRestStillRead) {
  // The cut copy keeps the first half of a valid PNG, so the file starts as a PNG and ends too
  // early.
  const std::string good = ReadBytes(WriteSymbolPng("good.png", "still read"));
  WriteBytes(folder_ / "cut.png", good.substr(0, good.size() / 2));
  WriteBytes(folder_ / "words.png", "These are words, not a picture.\n");
  WriteSymbolPng("later.png", "read after errors");

  // Bad inputs are interleaved with good ones, a folder among them, so an error must not stop the
  // files after it. The error lines come in argument order.
  const ProgramRun run = RunDmread({FilePath("cut.png"), FilePath("good.png"), FilePath("words.png"),
                                    FilePath("missing.png"), FilePath("later.png"), folder_.path().string()});
  EXPECT_EQ(run.exitCode, 2);
  const std::vector<Line> lines = SymbolLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0].text, "still read");
  EXPECT_EQ(lines[1].text, "read after errors");

  const std::vector<std::string> errors = SplitLines(run.err);
  ASSERT_EQ(errors.size(), 4u) << run.err;
  EXPECT_EQ(errors[0],
            "dmread: " + FilePath("cut.png") + ": damaged PNG: file ends before the picture does (truncated)");
  EXPECT_EQ(errors[1], "dmread: " + FilePath("words.png") +
                           ": not an image in a supported format (PNG, JPEG, TIFF, BMP, PBM/PGM/PPM, GIF, WebP)");
  EXPECT_EQ(errors[2], "dmread: " + FilePath("missing.png") + ": cannot open: No such file or directory");
  EXPECT_EQ(errors[3], "dmread: " + folder_.path().string() + ": is a directory, not an image file");
}

// A file of each format cut short: one message of dmread's naming it with the format and a reason
// (a picture library underneath may add a warning line of its own).
TEST_F(DmreadProgram, FilesCutShortAreNamedOneLineEach) {
  const Picture grey = BlankPage(120, 90, K::Grey);
  const Picture bilevel = BlankPage(120, 90, K::Bilevel);
  const struct {
    const char* name;
    const char* format;
    std::function<void(const std::filesystem::path&)> write;
  } cases[] = {
      {"cut.png", "PNG", [&](const std::filesystem::path& p) { WritePng(p, grey); }},
      {"cut.jpg", "JPEG", [&](const std::filesystem::path& p) { WriteJpeg(p, grey); }},
      {"cut.tif", "TIFF", [&](const std::filesystem::path& p) { WriteTiff(p, {bilevel, bilevel}); }},
      {"cut.bmp", "BMP", [&](const std::filesystem::path& p) { WriteBmp(p, grey, BmpLayout::Bits8); }},
      {"cut.pgm", "PNM", [&](const std::filesystem::path& p) { WritePnm(p, grey, false); }},
      {"cut.gif", "GIF", [&](const std::filesystem::path& p) { WriteWithPython(p, grey, "GIF"); }},
      {"cut.webp", "WebP", [&](const std::filesystem::path& p) { WriteWithPython(p, grey, "WEBP"); }},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) {
    c.write(folder_ / c.name);
    const std::string whole = ReadBytes(folder_ / c.name);
    // Each file is cut to two thirds of its written length, by integer division; 900 bytes, for
    // example, become 600.
    WriteBytes(folder_ / c.name, whole.substr(0, whole.size() * 2 / 3));
    files.push_back(FilePath(c.name));
  }
  const ProgramRun run = RunDmread(files);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  std::vector<std::string> errors;
  for (const std::string& line : SplitLines(run.err)) {
    // rfind at position 0 tests only for the prefix, so lines from other sources are left out.
    if (line.rfind("dmread: ", 0) == 0) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), std::size(cases)) << run.err;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string prefix = "dmread: " + files[i] + ": ";
    EXPECT_EQ(errors[i].substr(0, prefix.size()), prefix) << errors[i];
    // The format name is searched for after the prefix, so a name that appears only in the file
    // path does not count.
    EXPECT_NE(errors[i].find(cases[i].format, prefix.size()), std::string::npos) << errors[i];
    EXPECT_GT(errors[i].size(), prefix.size() + 20) << errors[i];  // a reason, not just a word
  }
}

TEST_F(DmreadProgram, ParallelJobsPrintTheSameAsOne) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(WriteSymbolPng("f" + std::to_string(i) + ".png", "parallel " + std::to_string(i)));
  // Six symbols, with a blank page at index 2 and a missing file at index 4, then a two-page TIFF:
  // 6 + 2 gives the 8 symbol lines checked below.
  files.insert(files.begin() + 2, WriteBlankPng("blank.png"));
  files.insert(files.begin() + 4, FilePath("missing.png"));
  WriteTiff(folder_ / "pages.tif", {MakeSymbolPage(K::Bilevel, "tiff 1").page, MakeSymbolPage(K::Colour, "tiff 2").page});
  files.push_back(FilePath("pages.tif"));

  std::vector<std::string> one{"-j", "1"}, two{"-j", "2"}, four{"--jobs=4"};
  // Each option list gets the same files after its job option, so only the job count differs
  // between runs.
  for (auto* arguments : {&one, &two, &four}) arguments->insert(arguments->end(), files.begin(), files.end());
  const ProgramRun serial = RunDmread(one);
  EXPECT_EQ(SymbolLines(serial.out).size(), 8u) << serial.out;
  for (const auto* arguments : {&two, &four}) {
    const ProgramRun parallel = RunDmread(*arguments);
    // Both streams must match the one-job run byte for byte, so parallel jobs must keep argument
    // order in output and errors alike.
    EXPECT_EQ(parallel.out, serial.out) << (*arguments)[1];
    EXPECT_EQ(parallel.err, serial.err) << (*arguments)[1];
    EXPECT_EQ(parallel.exitCode, serial.exitCode);
  }
}

TEST_F(DmreadProgram, ReadsOneImageFromStandardInput) {
  const std::string file = WriteSymbolPng("in.png", "from stdin");
  // The second argument is fed as standard input, which "-" names, and the result is printed under
  // the name <stdin>.
  const ProgramRun run = RunDmread({"-"}, file);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<Line> lines = SymbolLines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(lines[0].file, "<stdin>");
  EXPECT_EQ(lines[0].text, "from stdin");

  const ProgramRun twice = RunDmread({"-", "-"}, file);
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_EQ(twice.err, "dmread: <stdin>: standard input can be read only once\n");
}

// The search rectangle, maximum and passes reach the reader: a dark symbol on the left and a
// light-on-dark one on the right of the same page.
TEST_F(DmreadProgram, SearchOptionsSelectWhatIsFound) {
  Picture page = BlankPage(320, 150, K::Grey);
  const PlacedSymbol dark = DrawSymbol(page, ZintGrid("dark on light", 20, 20), 20, 30, 4);
  // The last argument draws this symbol light on dark, which is expected in pass 2 below.
  const PlacedSymbol light = DrawSymbol(page, ZintGrid("light on dark", 20, 20), 200, 30, 4, true);
  WritePng(folder_ / "two.png", page);

  // --passes=N keeps only pass N, and 0 finds both symbols, as with no option; --max=1 keeps only
  // the first; the --rect cases keep just the symbol inside the rectangle, and a rectangle holding
  // only the dark symbol, searched in pass 2 alone, finds nothing and exits with 1.
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> texts;
    int exitCode;
  } cases[] = {
      {{}, {"dark on light", "light on dark"}, 0},
      {{"--passes=1"}, {"dark on light"}, 0},
      {{"--passes", "2"}, {"light on dark"}, 0},
      {{"--passes=0"}, {"dark on light", "light on dark"}, 0},
      {{"--max=1"}, {"dark on light"}, 0},
      {{"--rect=160,0,0,0"}, {"light on dark"}, 0},
      {{"--rect", "0,0,150,150"}, {"dark on light"}, 0},
      {{"--rect=0,0,150,150", "--passes=2"}, {}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(FilePath("two.png"));
    const ProgramRun run = RunDmread(arguments);
    const std::string label = testing::PrintToString(c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << label << run.err;
    const std::vector<Line> lines = SymbolLines(run.out);
    ASSERT_EQ(lines.size(), c.texts.size()) << label << "\n" << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool isDark = c.texts[i] == "dark on light";
      ExpectSymbol(lines[i], c.texts[i], isDark ? dark : light, isDark ? 1 : 2);
    }
  }
}

// --thorough asks the library for its thorough search: a small turned symbol the usual passes
// miss is read, and reported with pass 3.
TEST_F(DmreadProgram, ThoroughReadsWhatTheUsualPassesMiss) {
  if (!dmreader::test::DmtxwriteAvailable()) GTEST_SKIP() << "dmtxwrite is not installed";
  const dmreader::test::SetSymbol symbol = dmreader::test::MakeSetSymbol(3);
  const dmreader::test::Picture drawn =
      dmreader::test::RenderDegraded(symbol.grid, dmreader::test::Degradation::kTurnedTwoPixels, 3);
  // The test library's grey picture is copied pixel by pixel into the tool's Picture type, so
  // WritePng can store it.
  Picture picture;
  picture.Allocate(static_cast<int>(drawn.width()), static_cast<int>(drawn.height()), K::Grey);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.row(y)[x] = drawn.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  }
  WritePng(folder_ / "small.png", picture);

  const ProgramRun usual = RunDmread({FilePath("small.png")});
  // Exit status 1: the file reads, but the usual passes find no symbol.
  EXPECT_EQ(usual.exitCode, 1) << usual.out;
  const ProgramRun thorough = RunDmread({"--thorough", FilePath("small.png")});
  EXPECT_EQ(thorough.exitCode, 0) << thorough.err;
  const std::vector<Line> lines = SymbolLines(thorough.out);
  ASSERT_EQ(lines.size(), 1u) << thorough.out;
  EXPECT_EQ(lines[0].text, symbol.text);
  EXPECT_EQ(lines[0].pass, 3u);
}

TEST_F(DmreadProgram, RefusesAWrongCommandLine) {
  const std::string file = WriteBlankPng("blank.png");
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--max=256", file}, "--max expects a whole number from 0 to 255, not \"256\""},
      {{"--rect=1,2,3", file}, "--rect expects X,Y,WIDTH,HEIGHT"},
      {{"--rect=1,2,3,x", file}, "--rect expects a whole number"},
      {{"-j", "0", file}, "-j needs at least 1 job"},
      {{"--jobs"}, "--jobs needs a value"},
      {{"--json=yes", file}, "--json takes no value"},
      {{"--colour", file}, "unknown option --colour"},
      {{}, "no files named"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunDmread(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// The run command's sample: an A4 page at 300 dpi with the encoder's symbol at the top right,
// square or rectangular, read back exactly.
TEST_F(DmreadProgram, ReadsTheSampleFormPage) {
  for (const std::string text : {"WX 2024-000731 Court 03 Pool 12", "sample text"}) {
    // zint's --dump output is written to a file and fed to the sample-form program as input; no
    // size is given, so zint chooses one for each text.
    const ProgramRun dump = RunProgram("zint", {"--barcode=71", "--dump", "--data=" + text});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    WriteBytes(folder_ / "dump", dump.out);
    const ProgramRun made = RunProgram(DMSAMPLEFORM_PROGRAM, {FilePath("form.png")}, folder_ / "dump");
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string png = ReadBytes(folder_ / "form.png");
    const std::vector<Picture> pictures =
        DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 2480);
    EXPECT_EQ(pictures[0].height, 3508);
    EXPECT_NEAR(pictures[0].dpiX, 300, 0.5);

    const ProgramRun run = RunDmread({FilePath("form.png")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Line> lines = SymbolLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    // The symbol ends at column 2299 and starts at row 150, 10 pixels a module.
    // The dump's size: one line a module row; the solid bottom row has one dark module a column.
    const std::vector<std::string> dumpRows = SplitLines(dump.out);
    const auto rows = static_cast<unsigned>(dumpRows.size());
    unsigned columns = 0;
    // Each hex digit of the last dump row adds its number of set bits; the padding bits are zero,
    // so the dark modules of the solid bottom row give the column count. A row ending in "FFF",
    // for example, gives 12.
    for (const char digit : dumpRows.back())
      if (digit != ' ') columns += static_cast<unsigned>(std::popcount(std::stoul(std::string(1, digit), nullptr, 16)));
    // At 10 pixels a module, a 16-column, 14-row symbol would start at 2300 - 160 = 2140 and end
    // at row 150 + 140 - 1 = 289.
    const int left = 2300 - static_cast<int>(columns) * 10, bottom = 150 + static_cast<int>(rows) * 10 - 1;
    ExpectSymbol(lines[0], text,
                 PlacedSymbol{{{{left, 150}, {2299, 150}, {2299, bottom}, {left, bottom}}}, rows, columns});
  }
}

TEST_F(DmreadProgram, HelpExplainsEveryOption) {
  const ProgramRun run = RunDmread({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The options, the marks, the JSON field names and the exit status section must all appear in
  // the help text.
  for (const char* option : {"--json", "--rect=", "--max=", "--passes=", "--thorough", "-j N", "--jobs=", "--version", "--help",
                             "gs1", "append P/T file F", "eci N", "reader-programming", "mirrored", "symbologyIdentifier",
                             "structuredAppend", "length",
                             "Exit status"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace dmread::test
