/*
 * Maps page identifiers to TIFF and PDF files in the scan folder and stores an image under both.
 * It tells whether a name is in use by the list or by a PDF, and lists folder files by extension.
 */
#include "core/page_files.h"

#include <algorithm>

#include "core/text.h"

namespace wexa {

std::filesystem::path PageFilePath(const WorkingState& state, std::string_view identifier,
                                   std::string_view extension) {
  return ScanFolder(state) / (std::string(identifier) + std::string(extension));
}

void SavePageFiles(Workstation& ws, int imageId, std::string_view identifier) {
  // Throws when the folder cannot be created; a folder that already exists is no error.
  std::filesystem::create_directories(ScanFolder(ws.state));
  ws.imaging.SaveImageAsTiff(imageId, PageFilePath(ws.state, identifier, ".tif"), 4);
  ws.imaging.SaveImageAsPdf(imageId, PageFilePath(ws.state, identifier, ".pdf"), 0, 0, "WexaImage",
                             "Brantmoor LLC");
  ws.Log().Write("scan", "Stored page " + std::string(identifier));
}

bool PageNameTaken(const Workstation& ws, std::string_view identifier) {
  std::error_code error;
  // A filesystem error while checking counts as no PDF, so then the list entry alone decides.
  return ws.pageList.Contains(PageList::EntryFor(identifier)) ||
         std::filesystem::exists(PageFilePath(ws.state, identifier, ".pdf"), error);
}

std::vector<std::string> FileNamesEndingWith(const std::filesystem::path& folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const auto name = it->path().filename().string();
    // A name must be longer than the extension, so a file named just ".pdf" is skipped; an
    // iteration error ends the listing with the names found so far.
    if (name.size() > extension.size() && SameText(name.substr(name.size() - extension.size()), extension) &&
        it->is_regular_file(error)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto upperA = UpperCase(a);
    const auto upperB = UpperCase(b);
    // Names that differ only in case are ordered by byte value, "A.pdf" before "a.pdf", so the
    // order does not depend on how the directory lists them.
    return upperA != upperB ? upperA < upperB : a < b;
  });
  return names;
}

std::string IdentifierOfFileName(std::string_view fileName) {
  return CopyText(fileName, 1, static_cast<long>(fileName.size()) - 4);
}

}  // namespace wexa
