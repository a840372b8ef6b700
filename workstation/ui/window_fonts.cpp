/*
 * Builds the windows' font at a pixel size from an ordered family list, of which Qt takes the
 * first installed.
 */
#include "window_fonts.h"

#include <QStringList>

namespace wexa::ui {

QFont PalatinoFont(int pixelSize, bool bold, bool italic) {
  QFont font;
  font.setFamilies({QStringLiteral("Palatino Linotype"), QStringLiteral("Palatino"), QStringLiteral("P052"),
                    QStringLiteral("URW Palladio L"), QStringLiteral("TeX Gyre Pagella"), QStringLiteral("DejaVu Serif")});
  // The serif hint covers a machine with none of the listed families.
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace wexa::ui
