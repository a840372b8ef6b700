#pragma once
// Pictures of the workstation's pages for the screen.

#include <QImage>

#include "adapters/bilevel_page.h"

namespace wexa::ui {

// A one-bit page as a two-colour picture (1 = black); a null picture for an empty page.
QImage PagePicture(const adapters::BilevelPage& page);

}  // namespace wexa::ui
