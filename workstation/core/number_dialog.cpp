/*
 * Checks a system number typed by the operator. SystemNumberProblem returns the first message that
 * applies. AcceptSystemNumber shows that message and puts focus back on the "systemNumber" field.
 */
#include "core/number_dialog.h"

#include <algorithm>

#include "core/text.h"

namespace wexa {

namespace {
bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }
}  // namespace

std::optional<std::string> SystemNumberProblem(std::string_view systemNumber) {
  // The zero check runs first, so "" and "000000" get "cannot be 0" rather than the length
  // message.
  if (systemNumber.empty() || (AllDigits(systemNumber) && systemNumber.find_first_not_of('0') == std::string_view::npos))
    return "System number cannot be 0.";
  // Examples: "123456" (six digits) or "12a".
  if (systemNumber.size() > 5 || !AllDigits(systemNumber)) return "System number must be a number of at most 5 digits.";
  // "0123" and "123" would be two names for one form.
  if (systemNumber.front() == '0') return "System number must not start with 0.";
  return std::nullopt;
}

bool AcceptSystemNumber(OperatorUi& ui, std::string_view systemNumber) {
  const auto problem = SystemNumberProblem(systemNumber);
  if (!problem) return true;
  ui.ShowMessage(*problem);
  ui.Focus("systemNumber");
  return false;
}

// Text with any non-digit becomes an empty field, so "12a" gives "" while "007" stays "007".
std::string EditableSystemNumber(std::string_view number) {
  return AllDigits(number) ? std::string(number) : std::string();
}

}  // namespace wexa
