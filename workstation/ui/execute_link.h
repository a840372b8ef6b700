#pragma once
// The link to the program's execute item, put on the clipboard when the main window first shows,
// so that a calling program (or an operator pasting it) learns where to send executes. It takes
// the layout of the desktop's classic "Link" format: service, topic and item, each ended by a NUL,
// and one more NUL at the end; the plain-text form of the item is empty.

#include <QByteArray>
#include <QString>

namespace wexa::ui {

inline constexpr char kExecuteLinkMimeType[] = "application/x-wexa-link";

QByteArray ExecuteLink(const QString& service, const QString& topic, const QString& item);

struct ExecuteLinkParts {
  QString service, topic, item;
};
// The parts of a link; nothing useful (empty parts) for bytes that are not one.
ExecuteLinkParts ParseExecuteLink(const QByteArray& link);

}  // namespace wexa::ui
