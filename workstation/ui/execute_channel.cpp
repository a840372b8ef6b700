#include "execute_channel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace wexa::ui {

QString ServiceNameForProgram(const QString& programFilePath) {
  const QString name = QFileInfo(programFilePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

QString ExecuteSocketPath(const QString& service) {
  // The runtime folder (XDG_RUNTIME_DIR) is private to the user. Without one, fall back to a
  // per-user folder under the temporary folder, created with owner-only rights.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QDir::tempPath() + QStringLiteral("/wexa-%1").arg(::getuid());
  }
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder + u'/' + service + QStringLiteral(".execute");
}

}  // namespace wexa::ui
