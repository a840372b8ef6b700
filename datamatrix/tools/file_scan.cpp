/*
 * Turns one input into picture reports. The bytes come from the file or from what was already read
 * from standard input; DecodeImage splits them into pictures, and each picture is converted to a
 * packed DIB and passed to ScanDib. A read or decode failure (ImageError or running out of memory)
 * becomes a single report carrying the reason. A scan failure only marks that page's report, so
 * the remaining pages are still scanned.
 */
#include "file_scan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "error_stream.h"
#include "packed_dib.h"
#include "picture_reader.h"

namespace dmread {

namespace {

// A directory is named as such up front. The error_code overload makes a failed check count as
// "not a directory", which leaves fopen to report the problem.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw ImageError("is a directory, not an image file");
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw ImageError(std::string("cannot open: ") + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  // Reads in 64 KiB chunks until fread returns 0; ferror then tells a read error apart from the
  // end of the file.
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file.get())) throw ImageError(std::string("cannot read: ") + std::strerror(errno));
  return bytes;
}

// Known reader status codes get a short meaning, so 16 becomes "reader failed with status 16
// (picture header refused)"; any code not listed is called unexpected.
std::string DescribeStatus(std::uint32_t status) {
  const char* meaning = status == 3    ? "unsupported bit depth"
                        : status == 10 ? "out of memory"
                        : status == 14 ? "no picture given"
                        : status == 16 ? "picture header refused"
                        : status == 17 ? "picture rows refused"
                                       : "unexpected status";
  return "reader failed with status " + std::to_string(status) + " (" + meaning + ")";
}

// Only the file name and the reason are set; page and outcome keep their defaults.
PictureReport FileFailure(const InputFile& input, const std::string& reason) {
  PictureReport report;
  report.file = input.name;
  report.error = reason;
  return report;
}

}  // namespace

// Bytes read before an error are still returned, so the caller must check error rather than the
// size.
std::vector<std::uint8_t> ReadStandardInput(std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(stdin)) error = std::string("cannot read standard input: ") + std::strerror(errno);
  return bytes;
}

std::vector<PictureReport> ScanFile(const InputFile& input, const ScanSettings& settings) {
  std::vector<Picture> pictures;
  try {
    // A standard-input failure recorded earlier is reported without decoding anything.
    if (input.fromStdin && !input.stdinError.empty()) return {FileFailure(input, input.stdinError)};
    std::vector<std::uint8_t> fileBytes;
    if (!input.fromStdin) fileBytes = ReadWholeFile(input.name);
    pictures = DecodeImage(input.fromStdin ? std::span<const std::uint8_t>(input.stdinBytes) : fileBytes);
  } catch (const ImageError& e) {
    return {FileFailure(input, e.what())};
  } catch (const std::bad_alloc&) {
    return {FileFailure(input, "out of memory while decoding the picture")};
  }

  std::vector<PictureReport> reports;
  const int pageCount = static_cast<int>(pictures.size());
  // Pages are numbered from 1, and every report also carries the page count.
  for (int page = 1; page <= pageCount; ++page) {
    PictureReport report;
    report.file = input.name;
    report.page = page;
    report.pageCount = pageCount;
    try {
      std::vector<std::uint8_t> dib = MakePackedDib(pictures[page - 1]);
      // Each decoded picture is released as soon as its DIB exists, so only one copy of a page's
      // pixels is held at a time.
      pictures[page - 1] = Picture{};  // the DIB holds the pixels now; keep peak memory down
      report.outcome = ScanDib(dib, settings);
      // The outcome is kept even with a nonzero status, so symbols found before the failure can
      // still be shown.
      if (report.outcome.status != 0) report.error = DescribeStatus(report.outcome.status);
    } catch (const std::bad_alloc&) {
      report.error = "out of memory while scanning the picture";
    }
    reports.push_back(std::move(report));
  }
  return reports;
}

}  // namespace dmread
