#pragma once
// A stored page: its TIFF and PDF files in the scan folder, named by the page identifier.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/workstation.h"

namespace wexa {

// The scan-folder file of a page: the identifier followed by extension (".pdf", ".tif").
std::filesystem::path PageFilePath(const WorkingState& state, std::string_view identifier,
                                   std::string_view extension);

// Writes an image of `imaging` as the page's TIFF (Group 4) and PDF, creating the scan folder when
// it is missing. Errors of the imaging control leave as exceptions.
void SavePageFiles(Workstation& ws, int imageId, std::string_view identifier);

// True when a page of that name is listed or its PDF lies in the scan folder: storing a page under
// it would replace another form's page. A TIFF alone does not count: deleting a form leaves its TIFF
// until the folder is emptied, and that form is gone by the operator's choice.
bool PageNameTaken(const Workstation& ws, std::string_view identifier);

// Names of the files in folder that end with extension (".pdf", ".tif") in any letter case, sorted by
// name without regard to case (the order in which Windows lists a folder). Nothing when the folder is
// missing.
std::vector<std::string> FileNamesEndingWith(const std::filesystem::path& folder, std::string_view extension);

// A file name without its last four characters: the page identifier of "<identifier>.pdf".
std::string IdentifierOfFileName(std::string_view fileName);

}  // namespace wexa
