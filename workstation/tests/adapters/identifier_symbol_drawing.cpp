#include "identifier_symbol_drawing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

#include "form_page_drawing.h"

namespace wexa::testing {

namespace {

// Runs zint with the text as one argument (no shell) and answers what it prints.
std::string RunZint(const std::string& text) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const std::string data = "--data=" + text;
    execlp("zint", "zint", "--barcode=71", "--dump", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("zint did not make a symbol of \"" + text + "\" (is zint installed?)");
  return output;
}

}  // namespace

std::vector<std::vector<bool>> MakeDataMatrix(const std::string& text) {
  // One line per module row, the modules as hexadecimal digits, four modules each, most significant
  // first; blanks between byte pairs.
  std::vector<std::vector<bool>> rows;
  std::vector<bool> row;
  for (const char c : RunZint(text)) {
    if (c == '\n') {
      if (!row.empty()) rows.push_back(std::move(row));
      row.clear();
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      const int value = std::stoi(std::string(1, c), nullptr, 16);
      for (int bit = 3; bit >= 0; --bit) row.push_back((value >> bit) & 1);
    }
  }
  if (!row.empty()) rows.push_back(std::move(row));
  if (rows.empty()) throw std::runtime_error("zint printed no symbol for \"" + text + "\"");
  // The dump pads each row to whole hexadecimal digits: the symbol's own width is the widest row's
  // last dark module (its right edge is the dark-light timing pattern, ending dark on the last row).
  std::size_t width = 0;
  for (const auto& r : rows)
    for (std::size_t x = 0; x < r.size(); ++x)
      if (r[x]) width = std::max(width, x + 1);
  for (auto& r : rows) r.resize(width);
  return rows;
}

void DrawDataMatrix(adapters::BilevelPage& page, int x, int y, double modulePixels,
                    const std::vector<std::vector<bool>>& modules) {
  const int rows = static_cast<int>(modules.size());
  const int columns = static_cast<int>(modules.front().size());
  const auto edge = [&](int module, int origin) { return origin + static_cast<int>(std::lround(module * modulePixels)); };
  for (int r = -1; r <= rows; ++r) {
    for (int c = -1; c <= columns; ++c) {
      const bool dark = r >= 0 && r < rows && c >= 0 && c < columns && modules[r][c];
      for (int py = edge(r, y); py < edge(r + 1, y); ++py)
        for (int px = edge(c, x); px < edge(c + 1, x); ++px)
          if (px >= 0 && py >= 0 && px < page.width && py < page.height) page.SetBlack(px, py, dark);
    }
  }
}

adapters::BilevelPage DrawFormPageWithSymbol(const std::string& identifier, const std::string& symbolText) {
  auto page = DrawFormPage(identifier);
  DrawDataMatrix(page, kFormSymbolLeft, kFormSymbolTop, kFormSymbolModule, MakeDataMatrix(symbolText));
  return page;
}

}  // namespace wexa::testing
