#pragma once
// Numbered scanning ("Enter Numbers then scan"): one form of two pages scanned under a system number
// the operator types in the "Enter Number" dialog, without recognition.

#include "core/workstation.h"

namespace wexa {

class NumberedScan {
 public:
  explicit NumberedScan(Workstation& ws) : ws_(ws) {}

  void LMDSpeedButton3Click();

 private:
  Workstation& ws_;
};

}  // namespace wexa
