#pragma once
// The rule of the number dialogs (`AssignNumberDialog` "Assign Number", `EnterNumberDialog` "Enter Number") for
// their "Save"/"Scan" button. The typed number becomes part of two file names, so the core holds it
// to the field's own limits (digits, at most five) whatever window typed it.

#include <optional>
#include <string>
#include <string_view>

#include "core/operator_ui.h"

namespace wexa {

// Why systemNumber cannot be a system number, as the operator is told; nothing when it can.
std::optional<std::string> SystemNumberProblem(std::string_view systemNumber);

// `AcceptNumber`: true when the dialog may close with accepted; otherwise the operator is told why
// and the focus goes back to `systemNumber`.
bool AcceptSystemNumber(OperatorUi& ui, std::string_view systemNumber);

// The text the "Assign Number" field opens with for a form's current number: the number when it is
// all digits, otherwise (an "ERR" number) empty, for the operator to type the number.
std::string EditableSystemNumber(std::string_view number);

}  // namespace wexa
