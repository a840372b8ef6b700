#include "page_picture.h"

#include <algorithm>
#include <cstring>

namespace wexa::ui {

QImage PagePicture(const adapters::BilevelPage& page) {
  if (page.empty()) return {};
  QImage picture(page.width, page.height, QImage::Format_Mono);
  // The page keeps 1 for black, most significant bit leftmost: the same bit order as Format_Mono,
  // so each row copies as it stands once index 1 is black.
  picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const auto rowBytes = static_cast<std::size_t>(page.stride());
  for (int y = 0; y < page.height; ++y) std::memcpy(picture.scanLine(y), page.row(y).data(), rowBytes);
  if (page.dpi > 0) {
    const int dotsPerMetre = static_cast<int>(page.dpi / 0.0254 + 0.5);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
  }
  return picture;
}

}  // namespace wexa::ui
