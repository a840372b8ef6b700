#pragma once
// Pages as the forms list, the upload and recovery find them: files in the scan folder and entries in
// `pageList`, and a look at which files a folder holds.

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_workstation.h"

namespace wexa::testing {

// Writes scan/<identifier>.pdf (content "PDF <identifier>") and, when withTiff, the .tif beside it,
// and lists the page.
void AddStoredPage(TestWorkstation& t, const std::string& identifier, bool withTiff = true);

// Names of the files (not folders) in folder, sorted; nothing when it is missing.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

}  // namespace wexa::testing
