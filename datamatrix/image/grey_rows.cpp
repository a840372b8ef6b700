#include "image/grey_rows.h"

#include <array>
#include <cstring>

namespace dmreader {
namespace {

// 30 R + 59 G + 11 B + 50 spread over three tables, and its division by 100 as a fourth: table
// look-ups outrun three multiplies and a division on every target, x87 and SSE2 alike.
struct GreyTables {
  std::array<std::uint16_t, 256> red{};
  std::array<std::uint16_t, 256> green{};
  std::array<std::uint16_t, 256> blue{};
  std::array<std::uint8_t, 30 * 255 + 59 * 255 + 11 * 255 + 50 + 1> hundredths{};
};

constexpr GreyTables MakeGreyTables() {
  GreyTables tables;
  for (std::uint32_t level = 0; level < 256; ++level) {
    tables.red[level] = static_cast<std::uint16_t>(30 * level);
    tables.green[level] = static_cast<std::uint16_t>(59 * level);
    tables.blue[level] = static_cast<std::uint16_t>(11 * level + 50);
  }
  for (std::uint32_t sum = 0; sum < tables.hundredths.size(); ++sum) {
    tables.hundredths[sum] = static_cast<std::uint8_t>(sum / 100);
  }
  return tables;
}

constexpr GreyTables kGreyTables = MakeGreyTables();

}  // namespace

void ConvertColourRow(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey) {
  const GreyTables& t = kGreyTables;
  for (std::uint32_t x = 0; x < count; ++x, colour += 3) {
    grey[x] = t.hundredths[t.red[colour[2]] + t.green[colour[1]] + t.blue[colour[0]]];
  }
}

GreyRowReader::GreyRowReader(const StoredPixelRows& rows) : rows_(rows) {
  const std::size_t pixelBytes = static_cast<std::size_t>(rows.width) * (rows.bitDepth / 8);
  if (rows.rowLength < pixelBytes) padded_.assign(pixelBytes, 0xFF);
  if (rows.bitDepth == 24) {
    greyPage_.reset(new std::uint8_t[static_cast<std::size_t>(rows.width) * rows.height]);
  }
}

const std::uint8_t* GreyRowReader::SourceRow(std::uint32_t stored) {
  const std::uint8_t* row = rows_.Row(stored);
  if (padded_.empty()) return row;
  std::memcpy(padded_.data(), row, rows_.rowLength);
  return padded_.data();
}

const std::uint8_t* GreyRowReader::Row(std::uint32_t stored) {
  if (rows_.bitDepth == 8) return SourceRow(stored);
  for (; convertedRows_ <= stored; ++convertedRows_) {
    ConvertColourRow(SourceRow(convertedRows_), rows_.width,
                     greyPage_.get() + static_cast<std::size_t>(convertedRows_) * rows_.width);
  }
  return greyPage_.get() + static_cast<std::size_t>(stored) * rows_.width;
}

}  // namespace dmreader
