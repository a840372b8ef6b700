/*
 * Keeps extra facts about each scan result in the same zero-filled block as the scanner's result
 * array, placed after its records. A mutex-guarded table, keyed by the scanner record's address,
 * remembers the array pointer and the capacity it was allocated with. AllocateResults must run
 * before StoreResultMetadata, which takes scanner.maximum as the capacity. FindResultMetadata uses
 * the remembered capacity and returns null unless the array is still the one recorded;
 * ForgetResults drops the entry.
 */
#include "decode/result_metadata.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace dmreader {
namespace {

// The metadata area starts right after some number of records, so the record size must be a
// multiple of the metadata's alignment for that address to be aligned.
static_assert(sizeof(BarcodeResult) % alignof(ResultMetadata) == 0);

struct Allocation {
  const BarcodeResult* results;
  std::uint8_t capacity;
};

struct AllocationTable {
  std::mutex lock;
  std::unordered_map<const BarScanner*, Allocation> allocations;
};

// Never destroyed: a record may still be freed while the program's statics are torn down.
AllocationTable& Table() {
  static AllocationTable* const table = new AllocationTable;
  return *table;
}

ResultMetadata* MetadataArea(const BarcodeResult* results, std::uint8_t capacity) {
  // The block was allocated for capacity records followed by capacity entries.
  return reinterpret_cast<ResultMetadata*>(const_cast<BarcodeResult*>(results) + capacity);
}

}  // namespace

bool AllocateResults(BarScanner& scanner) {
  // The new block comes from calloc, so metadata never stored for a record reads as zeros.
  std::free(scanner.results);
  const std::size_t capacity = scanner.maximum;
  scanner.results = static_cast<BarcodeResult*>(
      std::calloc(1, capacity * (sizeof(BarcodeResult) + sizeof(ResultMetadata))));
  AllocationTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.lock);
  // On failure the old entry is erased, so a lookup cannot match a stale pointer.
  if (scanner.results == nullptr) {
    table.allocations.erase(&scanner);
    return false;
  }
  table.allocations[&scanner] = {scanner.results, scanner.maximum};
  return true;
}

void StoreResultMetadata(BarScanner& scanner, std::uint8_t index, const DecodeContext& context) {
  if (index >= scanner.maximum) return;
  ResultMetadata& entry = MetadataArea(scanner.results, scanner.maximum)[index];
  // The length is clamped to one below the size of the record's value field: with an N-byte field,
  // a text of N bytes is recorded as N - 1.
  entry.length = static_cast<std::uint16_t>(
      std::min<std::size_t>(context.textLength, sizeof(BarcodeResult::value) - 1));
  entry.flags = static_cast<std::uint16_t>(context.facts.flags |
                                           (context.mirrored ? std::uint32_t{LUMOBARDMREADER_FLAG_MIRRORED} : 0u));
  entry.eci = context.facts.eci;
  entry.appendPosition = context.facts.appendPosition;
  entry.appendTotal = context.facts.appendTotal;
  entry.appendFileId = context.facts.appendFileId;
}

const ResultMetadata* FindResultMetadata(const BarScanner& scanner, std::uint32_t index) {
  if (index >= scanner.count || scanner.results == nullptr) return nullptr;
  AllocationTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.allocations.find(&scanner);
  // The capacity checked is the one at allocation, not the current maximum, because the area's
  // offset depends on it.
  if (found == table.allocations.end() || found->second.results != scanner.results ||
      index >= found->second.capacity) {
    return nullptr;
  }
  return MetadataArea(scanner.results, found->second.capacity) + index;
}

void ForgetResults(const BarScanner* scanner) {
  AllocationTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.lock);
  table.allocations.erase(scanner);
}

// GS1 is tested before AIM, so both set gives 2; GS1 with ECI gives 2 + 3 = 5.
int SymbologyIdentifierDigit(std::uint32_t flags) {
  const int base = (flags & LUMOBARDMREADER_FLAG_GS1) != 0   ? 2
                   : (flags & LUMOBARDMREADER_FLAG_AIM) != 0 ? 3
                                                             : 1;
  return (flags & LUMOBARDMREADER_FLAG_ECI) != 0 ? base + 3 : base;
}

}  // namespace dmreader
