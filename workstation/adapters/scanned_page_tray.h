#pragma once

#include <map>

#include "bilevel_page.h"

namespace wexa::adapters {

// Where a scanner leaves each page it acquired until the imaging side imports it: the number
// AcquirePage returns is the page's place here, and ImportScannedPage takes the page out.
class ScannedPageTray {
 public:
  // A positive number, never handed out twice.
  int Put(BilevelPage page);
  // Throws std::invalid_argument for a number that holds no page (never given or taken).
  BilevelPage Take(int number);
  std::size_t size() const { return pages_.size(); }
  void Clear() { pages_.clear(); }

 private:
  std::map<int, BilevelPage> pages_;
  int last_ = 0;
};

}  // namespace wexa::adapters
