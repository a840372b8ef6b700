// dmread: reads DataMatrix symbols from image files through the reader library's public exports.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "error_stream.h"
#include "file_scan.h"
#include "ordered_runner.h"

namespace {

// Exit codes as the help text gives them: symbols found, nothing found, and any read or scan error
// or a wrong command line.
constexpr int kExitFound = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitError = 2;

// Flushes after each write so that each report's text is out before the next one is produced.
void WriteText(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Builds one InputFile per named file, reading standard input at most once before any scanning
// starts, then prints each report as it arrives. The callback runs on this thread, so anyError and
// anySymbol need no lock.
int RunCommandLine(const dmread::CommandLine& line) {
  // Standard input is read once, before any work starts; a second "-" has nothing left to read.
  std::vector<dmread::InputFile> inputs;
  bool stdinUsed = false;
  for (const std::string& name : line.files) {
    dmread::InputFile input;
    input.name = name;
    if (name == "-") {
      input.name = "<stdin>";
      input.fromStdin = true;
      // A second "-" gets an error instead of bytes, and ScanFile reports that error as the
      // input's failure.
      if (stdinUsed) {
        input.stdinError = "standard input can be read only once";
      } else {
        input.stdinBytes = dmread::ReadStandardInput(input.stdinError);
        stdinUsed = true;
      }
    }
    inputs.push_back(std::move(input));
  }

  bool anyError = false;
  bool anySymbol = false;
  dmread::ScanInOrder(inputs, line.scan, line.jobs, [&](const std::vector<dmread::PictureReport>& reports) {
    for (const dmread::PictureReport& report : reports) {
      if (report.failed()) {
        anyError = true;
        dmread::WriteErrorStream(dmread::FormatError(report));
      }
      if (!report.outcome.symbols.empty()) anySymbol = true;
      // JSON mode prints every report. Text mode skips a failed report that has no symbols,
      // because its message already went to the error stream; a failed report that does have
      // symbols still lists them.
      if (line.json) {
        WriteText(stdout, dmread::FormatJson(report));
      } else if (!report.failed() || !report.outcome.symbols.empty()) {
        WriteText(stdout, dmread::FormatText(report));
      }
    }
  });
  // An error outranks found symbols in the exit status.
  if (anyError) return kExitError;
  return anySymbol ? kExitFound : kExitNothingFound;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const dmread::CommandLine line = dmread::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // --help is checked before --version, so giving both prints only the help.
    if (line.help) {
      WriteText(stdout, dmread::HelpText());
      return kExitFound;
    }
    if (line.version) {
      WriteText(stdout, "dmread, reader library version " + std::to_string(dmread::LibraryVersion()) + "\n");
      return kExitFound;
    }
    return RunCommandLine(line);
  } catch (const dmread::UsageError& e) {
    dmread::WriteErrorStream(std::string("dmread: ") + e.what() + "\nTry \"dmread --help\" for more information.\n");
    return kExitError;
  } catch (const std::exception& e) {
    dmread::WriteErrorStream(std::string("dmread: ") + e.what() + "\n");
    return kExitError;
  }
}
