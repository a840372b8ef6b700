#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmreader {

// The data modules of a symbol without finder, timing and alignment patterns: one byte per
// module, 1 dark and 0 light, row-major. This is the matrix the codeword placement walks.
class MappingMatrix {
 public:
  MappingMatrix() = default;
  MappingMatrix(int rows, int columns)
      : rows_(rows), columns_(columns),
        modules_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  std::uint8_t at(int row, int column) const { return modules_[index(row, column)]; }
  std::uint8_t& at(int row, int column) { return modules_[index(row, column)]; }

  const std::uint8_t* data() const { return modules_.data(); }
  std::uint8_t* data() { return modules_.data(); }
  std::size_t size() const { return modules_.size(); }

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::uint8_t> modules_;
};

}  // namespace dmreader
