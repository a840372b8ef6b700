#pragma once
// The zone selector `zoneSelector` on the main window's toolbar: an editable drop-down of the zone names in
// table order, with its own text.

#include <string>

#include "core/text_list.h"

namespace wexa {

class ZoneSelector : public TextList {
 public:
  std::string text;
};

}  // namespace wexa
