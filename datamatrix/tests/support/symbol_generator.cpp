/*
 * Makes DataMatrix symbols for tests by running the dmtxwrite or zint command-line encoders on a
 * temporary input file and parsing their text output into ModuleGrid values. It also turns,
 * mirrors and strips the borders from finished grids. Every encoder request passes through the
 * Generator singleton. Generator keys each request by the command plus the hex of the data and
 * answers repeats from memory. For a new request it either runs the encoder, writing the result to
 * the SymbolCache when DM_SYMBOL_CACHE is set, or reads the cached result. A program's requests
 * are recorded against a test only after Available has set that program's scope, so Available must
 * come before Generate within a test.
 */
#include "support/symbol_generator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "support/symbol_cache.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace dmreader::test {
namespace {

// zint numbers the ECC200 sizes 1..30: squares from 10x10 up, then the rectangles; 31..48 are the
// rectangular extension (ISO/IEC 21471), which it makes when also given --dmre.
constexpr int kFirstZintExtensionVersion = 31;
// Index i holds the rows and columns of zint version i + 1. GenerateWithZint searches it for an
// exact size, and GenerateWithZintOptions matches a dump's row count and hex-digit width against
// it. For example {20, 20} is entry 5, so a 20x20 request passes --vers=6.
constexpr std::array<std::array<int, 2>, 48> kZintVersions = {{
    {10, 10},   {12, 12},   {14, 14}, {16, 16}, {18, 18}, {20, 20}, {22, 22}, {24, 24},
    {26, 26},   {32, 32},   {36, 36}, {40, 40}, {44, 44}, {48, 48}, {52, 52}, {64, 64},
    {72, 72},   {80, 80},   {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132},
    {144, 144}, {8, 18},    {8, 32},  {12, 26}, {12, 36}, {16, 36}, {16, 48},
    {8, 48},    {8, 64},    {8, 80},  {8, 96},  {8, 120}, {8, 144}, {12, 64}, {12, 88},
    {16, 64},   {20, 36},   {20, 44}, {20, 64}, {22, 48}, {24, 48}, {24, 64}, {26, 40},
    {26, 48},   {26, 64},
}};

// Gives the letter dmtxwrite takes after -e; the trailing return only gives a value for an enum
// outside the listed cases.
char DmtxwriteEncodationLetter(Encodation encodation) {
  switch (encodation) {
    case Encodation::kAscii: return 'a';
    case Encodation::kC40: return 'c';
    case Encodation::kText: return 't';
    case Encodation::kX12: return 'x';
    case Encodation::kEdifact: return 'e';
    case Encodation::kBase256: return '8';
  }
  return 'a';
}

#if defined(_WIN32)

// With no shell and no popen, no encoder runs: both functions report failure, so Generate falls
// back to the symbol cache.
std::optional<std::string> RunWithInput(const std::string&, const std::string&) {
  return std::nullopt;
}
bool ProgramExists(const char*) { return false; }

#else

bool ProgramExists(const char* program) {
  // command -v succeeds only when the shell finds the program; its output and errors are
  // discarded, so only the exit status counts.
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs `command` with the path of a temporary file holding `input` appended, and returns its
// standard output; nothing when it cannot be run or exits with a failure.
std::optional<std::string> RunWithInput(const std::string& command, const std::string& input) {
  // The counter, together with the process id, gives each call its own temporary file name, even
  // when tests call this from several threads at once.
  static std::mutex counterMutex;
  static int counter = 0;
  int serial;
  {
    std::lock_guard<std::mutex> lock(counterMutex);
    serial = ++counter;
  }
  const std::filesystem::path inputPath =
      std::filesystem::temp_directory_path() /
      ("symbol-input-" + std::to_string(getpid()) + "-" + std::to_string(serial) + ".bin");
  {
    // The inner scope closes the stream, flushing the bytes before the encoder opens the file; a
    // failed write returns before any command runs.
    std::ofstream file(inputPath, std::ios::binary);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!file) return std::nullopt;
  }
  // The path is wrapped in single quotes for the shell, and the encoder's error stream is
  // discarded, so only its standard output reaches the pipe.
  const std::string full = command + " '" + inputPath.string() + "' 2>/dev/null";
  std::string output;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // A non-zero status from pclose means the command failed or could not run; its partial output
    // is dropped, so the result is nothing.
    const int status = pclose(pipe);
    if (status != 0) output.clear();
  }
  std::error_code ignored;
  std::filesystem::remove(inputPath, ignored);
  // Empty output, whether from a failed popen, a failing exit or a command that printed nothing,
  // is reported as no result.
  if (output.empty()) return std::nullopt;
  return output;
}

#endif

// dmtxwrite's preview draws each module as two characters, "XX" dark, and lists codewords as
// "d:NNN" (data) and "e:NNN" (error) lines.
std::optional<DmtxwriteSymbol> ParseDmtxwriteOutput(const std::string& output, int rows,
                                                    int columns) {
  std::vector<std::string> art;
  DmtxwriteSymbol symbol;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // A codeword line needs at least one character after the colon; atoi reads the number and
    // stops at the first non-digit.
    if (line.size() >= 3 && (line[0] == 'd' || line[0] == 'e') && line[1] == ':') {
      symbol.codewords.push_back(std::atoi(line.c_str() + 2));
    } else if (line.find('X') != std::string::npos) {
      art.push_back(line);
    }
  }
  if (static_cast<int>(art.size()) != rows) return std::nullopt;
  // The solid left finder edge makes the first module of every row dark.
  std::size_t left = std::string::npos;
  // left ends as the smallest character position of any X, which is where module column 0 starts
  // in every row.
  for (const std::string& row : art) left = std::min(left, row.find('X'));
  symbol.grid = ModuleGrid(rows, columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each module takes two characters, so module c starts at left + 2c; with left 4, module 3
      // is read at character 10. A row cut short before that position reads as light.
      const std::size_t at = left + 2 * static_cast<std::size_t>(c);
      symbol.grid.SetDark(r, c, at < art[r].size() && art[r][at] == 'X');
    }
  }
  return symbol;
}

// zint's dump writes each row as hexadecimal digits, most significant bit first, in groups.
std::optional<ModuleGrid> ParseZintDump(const std::string& output, int rows, int columns) {
  std::vector<std::vector<bool>> bits;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<bool> row;
    for (char ch : line) {
      // Spaces separate digit groups, and a carriage return may end a line; any other character
      // that is not an uppercase hex digit rejects the whole dump.
      if (ch == ' ' || ch == '\r') continue;
      int nibble;
      if (ch >= '0' && ch <= '9') {
        nibble = ch - '0';
      } else if (ch >= 'A' && ch <= 'F') {
        nibble = ch - 'A' + 10;
      } else {
        return std::nullopt;
      }
      // Each digit gives four modules, most significant bit first; for example, 'A' (1010) adds
      // dark, light, dark, light.
      for (int b = 3; b >= 0; --b) row.push_back(((nibble >> b) & 1) != 0);
    }
    // Lines without digits add no row, so only lines with digits count towards rows.
    if (!row.empty()) bits.push_back(std::move(row));
  }
  if (static_cast<int>(bits.size()) != rows) return std::nullopt;
  ModuleGrid grid(rows, columns);
  for (int r = 0; r < rows; ++r) {
    // Rows are padded to whole digits, so a row may hold more bits than columns. The extra bits
    // are ignored, but a row with fewer bits than columns rejects the dump.
    if (static_cast<int>(bits[r].size()) < columns) return std::nullopt;
    for (int c = 0; c < columns; ++c) grid.SetDark(r, c, bits[r][c]);
  }
  return grid;
}

// Answers every generation request once per program: from the encoder where it runs (keeping
// the result in the symbol cache when one is set), else from the symbol cache.
class Generator {
 public:
  // One generator per program, built on first use, so its in-memory results and encoder checks are
  // shared by every test.
  static Generator& Instance() {
    static Generator generator;
    return generator;
  }

  // When the encoder runs, this reports true. If a cache folder and a test name are also set, it
  // starts recording this test's request list under the program name plus the test name. When the
  // encoder does not run, the test may go ahead only if the cache holds a complete request list
  // for that scope.
  bool Available(const char* program, const std::string& testName) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ProgramRuns(program)) {
      if (disk_ && !testName.empty()) {
        const std::string scope = Scope(program, testName);
        // One scope is kept per program, so the next test's Available replaces it and later
        // requests go to that test's list.
        recordingScope_[program] = scope;
        disk_->StartRequestList(scope);
      }
      return true;
    }
    return disk_ && !testName.empty() && disk_->RequestListComplete(Scope(program, testName));
  }

  // Returns the result of a request, using parse on fresh encoder output. The first result stored
  // for a request, a refusal included, is kept in memory_ and returned for every later identical
  // request.
  template <typename Parse>
  std::optional<DmtxwriteSymbol> Generate(const char* program, const std::string& command,
                                          const std::string& data, Parse parse) {
    // The command holds every argument that shapes the symbol (size, encodation); the data goes
    // as hexadecimal, so that any byte keeps the request one line of text.
    const std::string request = command + " <" + HexOfBytes(data) + ">";
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Each request is added to the running test's list even when memory_ already answers it, so
      // the list holds every symbol the test needs when it is replayed from the cache alone.
      if (disk_ && ProgramRuns(program)) {
        if (auto scope = recordingScope_.find(program); scope != recordingScope_.end()) {
          disk_->AddToRequestList(scope->second, request);
        }
      }
      if (auto found = memory_.find(request); found != memory_.end()) return found->second;
    }
    // The encoder runs outside the lock, so concurrent requests do not wait on each other's
    // processes; two threads may then make the same request.
    std::optional<DmtxwriteSymbol> symbol;
    if (ProgramRuns(program)) {
      if (auto output = RunWithInput(command, data)) symbol = parse(*output);
      // A refusal is written too, with an empty symbol, so a replay without the encoder finds an
      // entry and gives the same nothing instead of reporting a missing entry.
      if (disk_ && !disk_->Write(request, CachedResult{symbol})) {
        std::fprintf(stderr, "symbol cache: cannot write the entry for %s\n", request.c_str());
      }
    } else if (disk_) {
      if (auto cached = disk_->Read(request)) {
        symbol = std::move(cached->symbol);
      } else {
        std::fprintf(stderr, "symbol cache: no entry for %s\n", request.c_str());
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // emplace leaves an existing entry untouched, so the value returned is whatever was stored
    // first for this request.
    return memory_.emplace(request, std::move(symbol)).first->second;
  }

 private:
  // The cache is used only when DM_SYMBOL_CACHE names a non-empty path; otherwise disk_ stays
  // empty and every cache step is skipped.
  Generator() {
    const char* folder = std::getenv("DM_SYMBOL_CACHE");
    if (folder != nullptr && *folder != '\0') disk_.emplace(folder);
  }

  static std::string Scope(const char* program, const std::string& testName) {
    return std::string(program) + " " + testName;
  }

  // Whether each program exists is checked once with the shell and remembered. It has its own
  // mutex because it is called both while mutex_ is held and without it.
  bool ProgramRuns(const std::string& program) {
    std::lock_guard<std::mutex> lock(programsMutex_);
    auto found = programRuns_.find(program);
    if (found == programRuns_.end()) {
      found = programRuns_.emplace(program, ProgramExists(program.c_str())).first;
    }
    return found->second;
  }

  std::mutex mutex_;
  std::mutex programsMutex_;
  std::optional<SymbolCache> disk_;
  std::map<std::string, bool> programRuns_;
  std::map<std::string, std::string> recordingScope_;  // program -> scope of the running test
  std::map<std::string, std::optional<DmtxwriteSymbol>> memory_;  // request -> result
};

}  // namespace

const char* EncodationName(Encodation encodation) {
  switch (encodation) {
    case Encodation::kAscii: return "Ascii";
    case Encodation::kC40: return "C40";
    case Encodation::kText: return "Text";
    case Encodation::kX12: return "X12";
    case Encodation::kEdifact: return "Edifact";
    case Encodation::kBase256: return "Base256";
  }
  return "?";
}

// regionRows is the height of one data region with its border. For example, a 32x32 grid of 2x2
// regions gives 16; skipping each region's first and last row and column leaves 14x14 data modules
// per region, 784 in all.
std::vector<std::uint8_t> StripRegionBorders(const ModuleGrid& grid, int gridRows,
                                             int gridColumns) {
  const int regionRows = grid.rows() / gridRows;
  const int regionColumns = grid.columns() / gridColumns;
  std::vector<std::uint8_t> modules;
  for (int r = 0; r < grid.rows(); ++r) {
    const int inRegion = r % regionRows;
    if (inRegion == 0 || inRegion == regionRows - 1) continue;
    for (int c = 0; c < grid.columns(); ++c) {
      const int inRegionColumn = c % regionColumns;
      if (inRegionColumn == 0 || inRegionColumn == regionColumns - 1) continue;
      modules.push_back(grid.IsDark(r, c) ? 1 : 0);
    }
  }
  return modules;
}

bool EncoderAvailable(const char* program, const std::string& testName) {
  return Generator::Instance().Available(program, testName);
}

std::optional<DmtxwriteSymbol> GenerateWithDmtxwrite(const std::string& data, int rows, int columns,
                                                     Encodation encodation) {
  // The rest of the command is fixed, so the request key depends only on size, encodation and
  // data.
  const std::string command = "dmtxwrite -d 1 -m 1 -p -c -s " + std::to_string(rows) + "x" +
                              std::to_string(columns) + " -e " +
                              DmtxwriteEncodationLetter(encodation);
  return Generator::Instance().Generate("dmtxwrite", command, data, [&](const std::string& output) {
    return ParseDmtxwriteOutput(output, rows, columns);
  });
}

std::optional<ModuleGrid> GenerateWithZint(const std::string& data, int rows, int columns) {
  int version = 0;
  // The sizes in the table are distinct, so at most one entry matches, and version stays 0 when
  // none does.
  for (std::size_t i = 0; i < kZintVersions.size(); ++i) {
    if (kZintVersions[i][0] == rows && kZintVersions[i][1] == columns) {
      version = static_cast<int>(i) + 1;
    }
  }
  if (version == 0) return std::nullopt;
  std::string command = "zint --barcode=71 --binary --dump --vers=" + std::to_string(version);
  // Versions 31 and up are the rectangular extension, which zint makes only when also given
  // --dmre.
  if (version >= kFirstZintExtensionVersion) command += " --dmre";
  command += " --input";
  auto symbol = Generator::Instance().Generate(
      "zint", command, data, [&](const std::string& output) -> std::optional<DmtxwriteSymbol> {
        auto grid = ParseZintDump(output, rows, columns);
        if (!grid) return std::nullopt;
        // zint's dump gives no codewords, so the codeword list stays empty and only the grid is
        // used.
        return DmtxwriteSymbol{std::move(*grid), {}};
      });
  if (!symbol) return std::nullopt;
  return std::move(symbol->grid);
}

std::optional<ModuleGrid> GenerateWithZintOptions(const std::string& data, const std::string& options) {
  // The options are passed through unchanged and no size is given, so the parser below has to
  // infer the size from the dump.
  const std::string command = "zint --barcode=71 --dump " + options + " --input";
  auto symbol = Generator::Instance().Generate(
      "zint", command, data, [&](const std::string& output) -> std::optional<DmtxwriteSymbol> {
        // The dump pads each row to whole hexadecimal digits; the row count and the padded width
        // single out the size.
        std::istringstream lines(output);
        std::string line;
        int rows = 0;
        int digits = 0;
        // rows counts the lines holding any hex digit, and digits keeps the count from the last
        // such line.
        while (std::getline(lines, line)) {
          int inLine = 0;
          for (char ch : line) inLine += std::isxdigit(static_cast<unsigned char>(ch)) ? 1 : 0;
          if (inLine == 0) continue;
          ++rows;
          digits = inLine;
        }
        // The first table entry whose row count matches and whose column count rounds up to that
        // many digits is chosen. For example, 20 rows of 16 digits picks 20x64, since (64 + 3) / 4
        // is 16 and the other 20-row sizes need 5, 9 or 11 digits.
        for (const auto& [sizeRows, sizeColumns] : kZintVersions) {
          if (sizeRows == rows && (sizeColumns + 3) / 4 == digits) {
            auto grid = ParseZintDump(output, sizeRows, sizeColumns);
            if (!grid) return std::nullopt;
            return DmtxwriteSymbol{std::move(*grid), {}};
          }
        }
        return std::nullopt;
      });
  if (!symbol) return std::nullopt;
  return std::move(symbol->grid);
}

ModuleGrid Mirrored(const ModuleGrid& grid) {
  ModuleGrid mirrored(grid.rows(), grid.columns());
  for (int r = 0; r < grid.rows(); ++r) {
    // Column c takes the module from column columns - 1 - c, so the first and last columns swap
    // while the rows keep their order.
    for (int c = 0; c < grid.columns(); ++c) mirrored.SetDark(r, c, grid.IsDark(r, grid.columns() - 1 - c));
  }
  return mirrored;
}

RenderedSymbol RenderSymbol(const ModuleGrid& grid, int pixelsPerModule, int quarterTurns,
                            int quietPixels) {
  // Reduces any count, negatives included, to 0..3; for example -1 becomes 3 and 5 becomes 1.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  const int symbolWidth = grid.columns() * pixelsPerModule;   // unturned, in pixels
  const int symbolHeight = grid.rows() * pixelsPerModule;
  // A quarter or three-quarter turn swaps the picture's width and height.
  const bool sideways = turns % 2 == 1;
  const int turnedWidth = sideways ? symbolHeight : symbolWidth;
  const int turnedHeight = sideways ? symbolWidth : symbolHeight;

  // Turns a pixel position of the upright symbol clockwise into the picture.
  auto turn = [&](double x, double y) -> PointXY {
    // w and h are the last pixel indices, so each pixel maps onto a pixel and the corners land on
    // pixel centres. With one turn and a 40x40 symbol, pixel (0, 0) goes to (39 + quiet, quiet),
    // the top-right.
    const double w = symbolWidth - 1;
    const double h = symbolHeight - 1;
    switch (turns) {
      case 1: return {h - y + quietPixels, x + quietPixels};
      case 2: return {w - x + quietPixels, h - y + quietPixels};
      case 3: return {y + quietPixels, w - x + quietPixels};
      default: return {x + quietPixels, y + quietPixels};
    }
  };

  // The picture starts all white (255), with the quiet zone added on every side of the turned
  // size.
  RenderedSymbol rendered{
      Picture(static_cast<std::uint32_t>(turnedWidth + 2 * quietPixels),
              static_cast<std::uint32_t>(turnedHeight + 2 * quietPixels), 255),
      {}};
  for (int y = 0; y < symbolHeight; ++y) {
    for (int x = 0; x < symbolWidth; ++x) {
      // Each pixel takes the module it lies in, found by integer division; only dark pixels are
      // written, in black (0).
      if (!grid.IsDark(y / pixelsPerModule, x / pixelsPerModule)) continue;
      const PointXY at = turn(x, y);
      rendered.picture.Set(static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y), 0);
    }
  }
  // The corners are the upright symbol's corner pixels, turned like every other pixel, so they
  // keep the symbol's own order whatever the turn.
  rendered.corners = {turn(0, 0), turn(symbolWidth - 1, 0),
                      turn(symbolWidth - 1, symbolHeight - 1), turn(0, symbolHeight - 1)};
  return rendered;
}

}  // namespace dmreader::test
