// dmread: reads DataMatrix symbols from image files through the reader library's public exports.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "error_stream.hpp"
#include "file_scan.hpp"
#include "ordered_runner.hpp"

namespace {

constexpr int kExitFound = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitError = 2;

void write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int run(const dmread::CommandLine& line) {
  // Standard input is read once, before any work starts; a second "-" has nothing left to read.
  std::vector<dmread::InputFile> inputs;
  bool stdinUsed = false;
  for (const std::string& name : line.files) {
    dmread::InputFile input;
    input.name = name;
    if (name == "-") {
      input.name = "<stdin>";
      input.fromStdin = true;
      if (stdinUsed) {
        input.stdinError = "standard input can be read only once";
      } else {
        input.stdinBytes = dmread::readStandardInput(input.stdinError);
        stdinUsed = true;
      }
    }
    inputs.push_back(std::move(input));
  }

  bool anyError = false;
  bool anySymbol = false;
  dmread::scanInOrder(inputs, line.scan, line.jobs, [&](const std::vector<dmread::PictureReport>& reports) {
    for (const dmread::PictureReport& report : reports) {
      if (report.failed()) {
        anyError = true;
        dmread::WriteErrorStream(dmread::formatError(report));
      }
      if (!report.outcome.symbols.empty()) anySymbol = true;
      if (line.json) {
        write(stdout, dmread::formatJson(report));
      } else if (!report.failed() || !report.outcome.symbols.empty()) {
        write(stdout, dmread::formatText(report));
      }
    }
  });
  if (anyError) return kExitError;
  return anySymbol ? kExitFound : kExitNothingFound;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const dmread::CommandLine line = dmread::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
      write(stdout, dmread::helpText());
      return kExitFound;
    }
    if (line.version) {
      write(stdout, "dmread, reader library version " + std::to_string(dmread::libraryVersion()) + "\n");
      return kExitFound;
    }
    return run(line);
  } catch (const dmread::UsageError& e) {
    dmread::WriteErrorStream(std::string("dmread: ") + e.what() + "\nTry \"dmread --help\" for more information.\n");
    return kExitError;
  } catch (const std::exception& e) {
    dmread::WriteErrorStream(std::string("dmread: ") + e.what() + "\n");
    return kExitError;
  }
}
