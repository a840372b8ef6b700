/*
 * Keeps the entries and the single selection consistent: removal shifts or drops the selection,
 * clearing drops it, and selecting past the end selects nothing.
 */
#include "core/text_list.h"

#include <stdexcept>

#include "core/text.h"

namespace wexa {

std::optional<std::size_t> TextList::IndexOf(std::string_view text) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Entries differing only in case resolve to the earliest one.
    if (SameText(entries_[i], text)) return i;
  }
  return std::nullopt;
}

void TextList::Append(std::string text) { entries_.push_back(std::move(text)); }

void TextList::RemoveAt(std::size_t index) {
  if (index >= entries_.size()) throw std::out_of_range("List index out of bounds");
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  // A list box keeps no selection once the selected entry is gone; entries after it move up.
  if (selection_) {
    // With selection 3, removing index 1 moves the selection to 2, so it stays on the same entry.
    if (*selection_ == index) {
      selection_.reset();
    } else if (*selection_ > index) {
      --*selection_;
    }
  }
}

void TextList::Replace(std::size_t index, std::string text) {
  if (index >= entries_.size()) throw std::out_of_range("List index out of bounds");
  entries_[index] = std::move(text);
}

void TextList::Clear() {
  entries_.clear();
  selection_.reset();
}

void TextList::Select(std::optional<std::size_t> index) {
  selection_ = (index && *index < entries_.size()) ? index : std::nullopt;
}

}  // namespace wexa
