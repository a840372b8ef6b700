/*
 * Builds and parses the clipboard link: three UTF-8 parts, each ended by NUL, plus one closing
 * NUL.
 */
#include "execute_link.h"

#include <QList>

namespace wexa::ui {

QByteArray ExecuteLink(const QString& service, const QString& topic, const QString& item) {
  QByteArray link;
  for (const QString& part : {service, topic, item}) {
    link += part.toUtf8();
    link += '\0';
  }
  link += '\0';
  return link;
}

ExecuteLinkParts ParseExecuteLink(const QByteArray& link) {
  // After the two trailing NULs are dropped, exactly three NUL-separated parts must remain;
  // anything else yields empty parts.
  if (!link.endsWith(QByteArray(2, '\0'))) return {};
  const QList<QByteArray> parts = link.chopped(2).split('\0');
  if (parts.size() != 3) return {};
  return {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
}

}  // namespace wexa::ui
