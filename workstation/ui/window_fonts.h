#pragma once
// The windows' typeface: Palatino Linotype where the machine has it, otherwise the nearest
// Palatino cut Debian ships, otherwise the system's serif face.

#include <QFont>

namespace wexa::ui {

QFont PalatinoFont(int pixelSize, bool bold, bool italic = false);

}  // namespace wexa::ui
