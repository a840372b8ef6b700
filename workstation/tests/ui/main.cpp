// The window tests need one application object for the whole program; they run on the offscreen
// platform unless the caller chose another (for example a virtual display).

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

namespace {
QtMessageHandler standardHandler = nullptr;

// The offscreen platform says for every window that it cannot raise or resize it natively; the
// windows work all the same, and the notes would bury the tests' own output.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (standardHandler)
    standardHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  standardHandler = qInstallMessageHandler(QuietOffscreenNotes);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
