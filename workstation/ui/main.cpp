// WexaImage: the court forms scanning workstation.

#include <QApplication>

#include "wexa_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  wexa::ui::WexaProgram program({.programFile = QCoreApplication::applicationFilePath().toStdString(), .timings = {}});
  program.Start();
  return application.exec();
}
