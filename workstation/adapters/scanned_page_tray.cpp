/*
 * Holds scanned pages under rising numbers: Put stores each page under the next number, and Take
 * moves it out and erases it, so a number yields its page once.
 */
#include "scanned_page_tray.h"

#include <stdexcept>
#include <string>

namespace wexa::adapters {

int ScannedPageTray::Put(BilevelPage page) {
  pages_.emplace(++last_, std::move(page));
  return last_;
}

BilevelPage ScannedPageTray::Take(int number) {
  const auto found = pages_.find(number);
  if (found == pages_.end()) throw std::invalid_argument("No scanned page " + std::to_string(number));
  BilevelPage page = std::move(found->second);
  pages_.erase(found);
  return page;
}

}  // namespace wexa::adapters
