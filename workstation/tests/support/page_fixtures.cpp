/*
 * Test helpers that place a stored page in a TestWorkstation's scan folder and page list, and that
 * list the files of a folder.
 */
#include "support/page_fixtures.h"

#include <algorithm>

namespace wexa::testing {

void AddStoredPage(TestWorkstation& t, const std::string& identifier, bool withTiff) {
  t.folder.Write(std::filesystem::path("scan") / (identifier + ".pdf"), "PDF " + identifier);
  if (withTiff) t.folder.Write(std::filesystem::path("scan") / (identifier + ".tif"), "TIFF " + identifier);
  // The page list entry is the identifier preceded by a space.
  t.ws.pageList.Append(" " + identifier);
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets error in the constructor, so the loop never runs and the result is
  // empty; a failing increment ends the loop the same way.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) names.push_back(it->path().filename().string());
  }
  // Sorted, so results do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wexa::testing
