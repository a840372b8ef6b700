/*
 * Serves each stored row as width grey levels: Row passes 8-bit rows through SourceRow, which
 * hands back the stored bytes in place unless the constructor sized padded_ for short rows, and
 * sends 24-bit rows through ConvertColourRow into greyRow_, overwritten on each call.
 */
#include "image/grey_rows.h"

#include <cstring>

namespace dmreader {

GreyRowReader::GreyRowReader(const StoredPixelRows& rows) : rows_(rows) {
  const std::size_t pixelBytes = static_cast<std::size_t>(rows.width) * (rows.bitDepth / 8);
  // A row shorter than its pixels gets a full-width buffer filled with 0xFF once; SourceRow later
  // copies only rowLength bytes over it, so the tail stays 0xFF on every call.
  if (rows.rowLength < pixelBytes) padded_.assign(pixelBytes, 0xFF);
  if (rows.bitDepth == 24) greyRow_.resize(rows.width);
}

const std::uint8_t* GreyRowReader::SourceRow(std::uint32_t stored) {
  const std::uint8_t* row = rows_.Row(stored);
  if (padded_.empty()) return row;
  std::memcpy(padded_.data(), row, rows_.rowLength);
  return padded_.data();
}

void GreyRowReader::Prefetch(std::uint32_t stored) const {
#if defined(__GNUC__)
  if (stored >= rows_.height) return;
  const std::uint8_t* row = rows_.Row(stored);
  const std::size_t pixelBytes = static_cast<std::size_t>(rows_.width) * (rows_.bitDepth / 8);
  // Only bytes that belong to the stored row are touched, the shorter of rowLength and the pixel
  // bytes, in steps of 64 bytes.
  const std::size_t length = rows_.rowLength < pixelBytes ? rows_.rowLength : pixelBytes;
  // Into the outer caches (locality 1): the row is read once, a row's work later.
  for (std::size_t offset = 0; offset < length; offset += 64) __builtin_prefetch(row + offset, 0, 1);
#else
  static_cast<void>(stored);
#endif
}

const std::uint8_t* GreyRowReader::Row(std::uint32_t stored) {
  if (rows_.bitDepth == 8) return SourceRow(stored);
  ConvertColourRow(SourceRow(stored), rows_.width, greyRow_.data());
  return greyRow_.data();
}

}  // namespace dmreader
