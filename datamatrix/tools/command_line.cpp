/*
 * Turns the program's arguments into a CommandLine and supplies the help text. parseCommandLine
 * walks the arguments once and treats "-", empty strings, anything not starting with '-' and
 * everything after "--" as file names. An option takes its value after '=', from the next
 * argument, or, for -j, glued straight on. Numbers go through parseNumber, which throws UsageError
 * unless the text is a plain decimal within range. A repeated option overwrites its earlier value.
 */
#include "command_line.hpp"

#include <charconv>

namespace dmread {

namespace {

// Accepts only an unsigned decimal that fills the whole text: std::from_chars rejects a sign,
// leading spaces or an empty string, and stop != end rejects trailing text such as "12x". The
// message names the option and the allowed range.
unsigned long parseNumber(const std::string& option, const std::string& text, unsigned long maximum) {
  unsigned long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value > maximum)
    throw UsageError(option + " expects a whole number from 0 to " + std::to_string(maximum) + ", not \"" + text + "\"");
  return value;
}

// Splits at the first three commas, and the fourth field takes the rest. So "1,2,3" fails for lack
// of a third comma, and "1,2,3,4,5" fails in parseNumber on "4,5". Each field may be up to
// 0xFFFFFFFF.
void parseRectangle(const std::string& text, ScanSettings& scan) {
  std::uint32_t values[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) throw UsageError("--rect expects X,Y,WIDTH,HEIGHT, not \"" + text + "\"");
    values[i] = static_cast<std::uint32_t>(parseNumber("--rect", text.substr(start, comma - start), 0xFFFFFFFFul));
    start = comma + 1;
  }
  scan.searchX = values[0];
  scan.searchY = values[1];
  scan.searchWidth = values[2];
  scan.searchHeight = values[3];
}

}  // namespace

// Returned verbatim as a raw string; the options it describes are the ones parseCommandLine below
// recognises.
std::string helpText() {
  return R"(Usage: dmread [OPTION]... FILE...
Finds and decodes DataMatrix (ECC200) symbols in image files.

FILE is a PNG, JPEG, TIFF (every page is read), BMP, PBM/PGM/PPM, GIF or WebP file; "-" reads
one image from standard input. The format is recognised from the file's content, not its name.

Options:
  --json            print one JSON object per picture (one per line) instead of text
  --rect=X,Y,W,H    search only the rectangle starting at column X and row Y (from the top),
                    W columns wide and H rows high; 0 for W or H means "to the edge"
                    (default 0,0,0,0: the whole picture)
  --max=N           report at most N symbols per picture, 0 to 255; 0 means 20 (default 20)
  --passes=N        which passes to run: 1 the picture as given (dark symbols on light ground),
                    2 the inverted picture (light on dark), 3 both (default 3); 0 and values
                    above 3 also mean both
  --thorough        after those passes, search again for symbols they cannot read: small,
                    turned, blurred, low-contrast or photographed ones (pass 3 on the picture
                    as given, 4 on the inverted one); slower on pages full of print
  -j N, --jobs=N    read N files at the same time (default 1); results are printed in the order
                    the files were named
  --version         print the program's and the reader library's version
  -h, --help        print this help

Output, one line per symbol:
  FILE[ page P]: ROWSxCOLUMNS pass P corners (X1,Y1) (X2,Y2) (X3,Y3) (X4,Y4) "TEXT"
Corners are pixel positions, x from the left and y from the top; corner 4 is where the two solid
edges of the symbol meet and the corners run clockwise. In TEXT a backslash and a double quote
are escaped with a backslash, and every byte outside printable ASCII shows as \xHH.
A picture without symbols prints "FILE: no symbol found". Errors go to standard error.

With --json each picture gives {"file", "page", "status" ("found", "none" or "error"), "code"
(the reader's status), "elapsed" (seconds), "symbols": [{"text", "rows", "columns",
"corners": [[x,y],...], "pass"}], and "error" (the reason) on failure}; the text's bytes are
written as code points 0 to 255.

Exit status: 0 when every file was read and at least one symbol was found, 1 when no symbol was
found, 2 when any file could not be read or scanned, or the command line is wrong.
)";
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" names standard input, and an empty argument is passed on as a file name rather
    // than read as an option.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      line.files.push_back(argument);
      continue;
    }
    // "--name=value" and "--name value" both work for options that take a value.
    std::string name = argument, value;
    bool hasValue = false;
    // Only arguments starting with "--" are split at '='; a short form such as "-h=1" keeps its
    // whole text as the name and is refused as unknown.
    if (const std::size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    } else if (argument.rfind("-j", 0) == 0 && argument.size() > 2) {
      name = "-j";
      value = argument.substr(2);
      hasValue = true;
    }
    // Takes the next argument as the value whatever it looks like, so "--max --json" tries to
    // parse "--json" as a number. Advancing i here keeps the loop from reading that argument
    // again.
    auto takeValue = [&]() -> const std::string& {
      if (!hasValue) {
        if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
        value = arguments[++i];
      }
      return value;
    };
    auto noValue = [&]() {
      if (hasValue) throw UsageError(name + " takes no value");
    };

    // "--" on its own ends option parsing; "--=x" is refused because it carries a value.
    if (name == "--") {
      noValue();
      optionsEnded = true;
    } else if (name == "--json") {
      noValue();
      line.json = true;
    } else if (name == "-h" || name == "--help") {
      noValue();
      line.help = true;
    } else if (name == "--version") {
      noValue();
      line.version = true;
    } else if (name == "--rect") {
      parseRectangle(takeValue(), line.scan);
    } else if (name == "--max") {
      // The ranges match the field widths: --max and --passes fit in one byte, and --jobs allows 1
      // to 256 after the zero check.
      line.scan.maximum = static_cast<std::uint8_t>(parseNumber(name, takeValue(), 255));
    } else if (name == "--thorough") {
      noValue();
      line.scan.thorough = true;
    } else if (name == "--passes") {
      line.scan.passFlags = static_cast<std::uint8_t>(parseNumber(name, takeValue(), 255));
    } else if (name == "-j" || name == "--jobs") {
      line.jobs = static_cast<unsigned>(parseNumber(name, takeValue(), 256));
      if (line.jobs == 0) throw UsageError(name + " needs at least 1 job");
    } else {
      throw UsageError("unknown option " + argument);
    }
  }
  // --help or --version alone needs no file; any other command line without a file is an error.
  if (!line.help && !line.version && line.files.empty()) throw UsageError("no files named");
  return line;
}

}  // namespace dmread
