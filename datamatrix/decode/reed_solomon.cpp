#include "decode/reed_solomon.h"

#include <array>
#include <cstdint>
#include <utility>

#include "decode/galois_field.h"

namespace dmreader {
namespace {

using gf256::Divide;
using gf256::Multiply;
using gf256::PowerOfTwo;

constexpr int kMaxErrors = kMaxBlockLength / 2;

// Everything one correction writes. It lives on the caller's stack, so corrections running on
// different threads never share it.
struct WorkArea {
  // syndromes[i] = S_i, the received polynomial evaluated at 2^i, for i = 1..k.
  std::array<std::uint8_t, kMaxBlockLength + 1> syndromes{};
  // A linear system: up to kMaxErrors equations over kMaxErrors unknowns plus the right-hand side.
  std::array<std::array<std::uint8_t, kMaxErrors + 1>, kMaxErrors> matrix{};
  std::array<std::uint8_t, kMaxErrors> solution{};
  // Error positions as degrees: degree d is block index length - 1 - d.
  std::array<int, kMaxErrors> degrees{};
};

// Returns true when any of S_1..S_k is non-zero.
bool ComputeSyndromes(const std::int32_t* block, int length, int errorCodewords,
                      std::uint8_t* syndromes) {
  bool anyNonZero = false;
  for (int i = 1; i <= errorCodewords; ++i) {
    const std::uint8_t root = PowerOfTwo(i);
    std::uint8_t value = 0;
    for (int j = 0; j < length; ++j) {
      value = Multiply(value, root) ^ static_cast<std::uint8_t>(block[j]);
    }
    syndromes[i] = value;
    anyNonZero = anyNonZero || value != 0;
  }
  return anyNonZero;
}

// Forward elimination over GF(256) of `rows` equations in `unknowns` unknowns (column
// `unknowns` holds the right-hand side). A column without a usable pivot is skipped and the pivot
// row stays. Returns the number of pivots found.
int Eliminate(WorkArea& work, int rows, int unknowns) {
  auto& m = work.matrix;
  int pivot = 0;
  for (int column = 0; column < unknowns && pivot < rows; ++column) {
    if (m[pivot][column] == 0) {
      int swapRow = pivot + 1;
      while (swapRow < rows && m[swapRow][column] == 0) ++swapRow;
      if (swapRow == rows) continue;
      for (int c = column; c <= unknowns; ++c) std::swap(m[pivot][c], m[swapRow][c]);
    }
    for (int row = pivot + 1; row < rows; ++row) {
      const std::uint8_t entry = m[row][column];
      if (entry == 0) continue;
      const std::uint8_t factor = Divide(entry, m[pivot][column]);
      m[row][column] = 0;
      for (int c = column + 1; c <= unknowns; ++c) m[row][c] ^= Multiply(factor, m[pivot][c]);
    }
    ++pivot;
  }
  return pivot;
}

// Solves the upper-triangular system in the first `size` rows and columns with column
// `rhsColumn` as right-hand side. A zero on the diagonal (left by a skipped column) means the
// system has no unique solution: returns false.
bool BackSubstitute(WorkArea& work, int size, int rhsColumn) {
  auto& m = work.matrix;
  for (int i = size - 1; i >= 0; --i) {
    if (m[i][i] == 0) return false;
    std::uint8_t value = m[i][rhsColumn];
    for (int k = i + 1; k < size; ++k) value ^= Multiply(work.solution[k], m[i][k]);
    work.solution[i] = Divide(value, m[i][i]);
  }
  return true;
}

// Peterson-Gorenstein-Zierler: the number of errors is the rank of the syndrome (Hankel) matrix,
// the locator comes from its linear system, the positions from a Chien search and the values
// from a second linear system. Returns the number of errors found, or -1. Leaves the block
// unchanged; writes the error degrees and values to `work`.
int LocateErrors(WorkArea& work, int length, int errorCodewords) {
  const int t = errorCodewords / 2;
  for (int r = 0; r < t; ++r) {
    for (int c = 0; c <= t; ++c) work.matrix[r][c] = work.syndromes[r + c + 1];
  }
  const int errors = Eliminate(work, t, t);
  if (errors == 0) return -1;  // non-zero syndromes that no error pattern within reach explains
  if (!BackSubstitute(work, errors, errors)) return -1;

  // sigma(x) = 1 + sigma_1 x + ... + sigma_v x^v with sigma_m = solution[v - m].
  std::array<std::uint8_t, kMaxErrors + 1> sigma{};
  sigma[0] = 1;
  for (int m = 1; m <= errors; ++m) sigma[m] = work.solution[errors - m];

  int found = 0;
  for (int degree = 0; degree < length && found < errors; ++degree) {
    std::uint8_t value = sigma[0];
    for (int m = 1; m <= errors; ++m) {
      // 2^(-degree * m)
      value ^= Multiply(sigma[m], PowerOfTwo(255 - (degree * m) % 255));
    }
    if (value == 0) work.degrees[found++] = degree;
  }
  if (found < errors) return -1;

  // Error values Y_j from S_(i+1) = sum_j Y_j X_j^(i+1), X_j = 2^(d_j).
  for (int i = 0; i < errors; ++i) {
    for (int j = 0; j < errors; ++j) work.matrix[i][j] = PowerOfTwo(work.degrees[j] * (i + 1));
    work.matrix[i][errors] = work.syndromes[i + 1];
  }
  if (Eliminate(work, errors, errors) != errors) return -1;
  if (!BackSubstitute(work, errors, errors)) return -1;
  return errors;
}

}  // namespace

int ReedSolomonCorrect(int errorCodewords, std::int32_t* block, int length) {
  if (block == nullptr || length < 1 || length > kMaxBlockLength || errorCodewords < 1 ||
      errorCodewords >= length) {
    return -1;
  }
  WorkArea work;
  if (!ComputeSyndromes(block, length, errorCodewords, work.syndromes.data())) return 0;

  const int errors = LocateErrors(work, length, errorCodewords);
  if (errors < 0) return -1;

  std::array<std::int32_t, kMaxBlockLength> original;
  for (int j = 0; j < length; ++j) original[j] = block[j];
  for (int j = 0; j < errors; ++j) {
    std::int32_t& codeword = block[length - 1 - work.degrees[j]];
    codeword = static_cast<std::uint8_t>(codeword) ^ work.solution[j];
  }
  // The locator and value systems can have a solution that still is not a codeword (more errors
  // than the code corrects); accepting it would report a wrong text as a found symbol.
  if (ComputeSyndromes(block, length, errorCodewords, work.syndromes.data())) {
    for (int j = 0; j < length; ++j) block[j] = original[j];
    return -1;
  }
  return errors;
}

int CorrectInterleavedBlocks(std::int32_t* codewords, int totalCodewords, int blocks,
                             int errorCodewordsPerBlock) {
  if (codewords == nullptr || blocks < 1 || totalCodewords < blocks) return -1;
  std::array<std::int32_t, kMaxBlockLength> block;
  int corrected = 0;
  for (int b = 0; b < blocks; ++b) {
    int length = 0;
    for (int i = b; i < totalCodewords; i += blocks) {
      if (length == kMaxBlockLength) return -1;
      block[length++] = codewords[i];
    }
    const int result = ReedSolomonCorrect(errorCodewordsPerBlock, block.data(), length);
    if (result < 0) return -1;
    corrected += result;
    if (result > 0) {
      int j = 0;
      for (int i = b; i < totalCodewords; i += blocks) codewords[i] = block[j++];
    }
  }
  return corrected;
}

}  // namespace dmreader
