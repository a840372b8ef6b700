// A packed DIB with a valid header built around fuzzed pixels, shared by the fuzz targets that
// drive the scan over pixels rather than over header bytes.
//
// Input: byte 0 the format (bits 0-1: 1 bit entry 0 white, 1 bit entry 0 black, 8-bit grey, 24-bit;
// bit 2: top-down rows), byte 1 left to the target, bytes 2-3 the width less one (little-endian,
// bits 0-9, so at most 1023; bits 10-15 left to the target), then the stored rows, each padded to
// four bytes as in the DIB; the height is the number of whole rows given.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace dmreader::fuzz {

inline constexpr std::size_t kFuzzedDibPrefixBytes = 4;

struct FuzzedDib {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

namespace detail {

inline void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutLittleEndian16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace detail

// Nothing when the input holds no whole row.
inline std::optional<FuzzedDib> DibFromFuzzInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kHeaderBytes = 40;
  if (size < kFuzzedDibPrefixBytes) return std::nullopt;
  const unsigned format = data[0] & 3u;
  const bool topDown = (data[0] & 4u) != 0;
  FuzzedDib dib;
  dib.width = 1u + ((data[2] | static_cast<std::uint32_t>(data[3]) << 8) & 1023u);
  const std::uint16_t bitCount = format < 2 ? 1 : format == 2 ? 8 : 24;
  const std::uint32_t stride = (dib.width * bitCount + 31) / 32 * 4;
  dib.height = static_cast<std::uint32_t>((size - kFuzzedDibPrefixBytes) / stride);
  if (dib.height == 0) return std::nullopt;

  const std::uint32_t colours = bitCount == 1 ? 2 : bitCount == 8 ? 256 : 0;
  dib.bytes.resize(kHeaderBytes + 4 * colours + static_cast<std::size_t>(stride) * dib.height);
  std::uint8_t* header = dib.bytes.data();
  detail::PutLittleEndian32(header, kHeaderBytes);
  detail::PutLittleEndian32(header + 4, dib.width);
  detail::PutLittleEndian32(header + 8, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(dib.height))
                                                : dib.height);
  detail::PutLittleEndian16(header + 12, 1);
  detail::PutLittleEndian16(header + 14, bitCount);
  detail::PutLittleEndian32(header + 20, stride * dib.height);
  detail::PutLittleEndian32(header + 24, 11811);
  detail::PutLittleEndian32(header + 28, 11811);
  std::uint8_t* table = header + kHeaderBytes;
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::uint8_t level = bitCount == 8 ? static_cast<std::uint8_t>(i)
                               : (i == 0) == (format == 0) ? 255
                                                           : 0;
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = level;
  }
  std::memcpy(table + 4 * colours, data + kFuzzedDibPrefixBytes, static_cast<std::size_t>(stride) * dib.height);
  return dib;
}

}  // namespace dmreader::fuzz
