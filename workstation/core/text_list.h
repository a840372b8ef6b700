#pragma once
// An ordered list of texts with one selection at most, as the page list, the zone list and the zone
// selector show them. Entries stay in insertion order; look-ups ignore letter case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wexa {

class TextList {
 public:
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& At(std::size_t index) const { return entries_.at(index); }
  const std::vector<std::string>& Entries() const { return entries_; }

  // Position of the first entry equal to text regardless of letter case.
  std::optional<std::size_t> IndexOf(std::string_view text) const;
  bool Contains(std::string_view text) const { return IndexOf(text).has_value(); }

  virtual void Append(std::string text);
  virtual void RemoveAt(std::size_t index);
  // Puts text in place of the entry at index; the selection stays where it is.
  virtual void Replace(std::size_t index, std::string text);
  virtual void Clear();

  std::optional<std::size_t> Selection() const { return selection_; }
  // Selects index, or nothing when index is empty or past the end.
  void Select(std::optional<std::size_t> index);

  virtual ~TextList() = default;

 private:
  std::vector<std::string> entries_;
  std::optional<std::size_t> selection_;
};

}  // namespace wexa
