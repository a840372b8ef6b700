/*
 * Keeps each scanner record's search options in one process-wide map keyed by the record's
 * address, and every read and update holds the table's mutex, so calls from several threads run
 * one at a time. A value of 0 is never stored: setting 0 erases the entry, and a missing entry
 * reads as 0.
 */
#include "api/search_options.h"

#include <mutex>
#include <unordered_map>

namespace dmreader {
namespace {

struct OptionTable {
  std::mutex lock;
  std::unordered_map<const BarScanner*, std::uint32_t> options;
};

// Never destroyed: a record may still be freed while the program's statics are torn down.
OptionTable& Table() {
  static OptionTable* const table = new OptionTable;
  return *table;
}

}  // namespace

std::uint32_t SearchOptionsOf(const BarScanner* scanner) {
  OptionTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.options.find(scanner);
  return found == table.options.end() ? 0 : found->second;
}

void SetSearchOptionsOf(const BarScanner* scanner, std::uint32_t options) {
  OptionTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.lock);
  if (options == 0) {
    table.options.erase(scanner);
  } else {
    table.options[scanner] = options;
  }
}

void ForgetSearchOptions(const BarScanner* scanner) { SetSearchOptionsOf(scanner, 0); }

}  // namespace dmreader
