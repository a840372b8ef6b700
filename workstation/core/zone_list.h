#pragma once
// The zone list `zoneList`: zone names in table order (entry i is stored in section "SCANSET"i),
// each with a check box; the checked entry is the default zone.

#include <vector>

#include "core/text_list.h"

namespace wexa {

class ZoneList : public TextList {
 public:
  bool Checked(std::size_t index) const { return checks_.at(index); }
  void SetChecked(std::size_t index, bool checked) { checks_.at(index) = checked; }

  void Append(std::string text) override {
    TextList::Append(std::move(text));
    checks_.push_back(false);
  }
  void RemoveAt(std::size_t index) override {
    TextList::RemoveAt(index);
    checks_.erase(checks_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void Clear() override {
    TextList::Clear();
    checks_.clear();
  }

 private:
  std::vector<bool> checks_;
};

}  // namespace wexa
