#pragma once
// Names that come from outside (the call file, a backup folder, the operator) and become folder and
// file names. A name is refused when it could leave its folder or is not a valid file name on
// Windows or Linux.

#include <optional>
#include <string>
#include <string_view>

namespace wexa {

// Why text cannot be a whole file or folder name, or nothing when it can. An empty text is refused.
std::optional<std::string> FileNameProblem(std::string_view text);
// Why text cannot be part of a file name (a court or pool code inside an identifier), or nothing.
// An empty part is allowed.
std::optional<std::string> NamePartProblem(std::string_view text);

}  // namespace wexa
