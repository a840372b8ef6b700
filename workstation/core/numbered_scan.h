#pragma once
// Numbered scanning ("Enter Numbers then scan"): one form of two pages scanned under a system number
// the operator types in the "Enter Number" dialog, without recognition.

#include <string>

#include "core/workstation.h"

namespace wexa {

class NumberedScan {
 public:
  explicit NumberedScan(Workstation& ws) : ws_(ws) {}

  void ScanNumberedForm();

 private:
  // True when no page of the form is listed or stored yet, or the operator agreed to replace it.
  bool ReplacingAllowed(const std::string& formIdentifier);

  Workstation& ws_;
};

}  // namespace wexa
