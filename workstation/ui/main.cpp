// WexaImage: the court forms scanning workstation.

#include <QApplication>

#include "adapters/ocr_thread_limit.h"
#include "wexa_program.h"

int main(int argc, char** argv) {
  wexa::adapters::restartWithOcrThreadLimit(argv);
  QApplication application(argc, argv);
  wexa::ui::WexaProgram program({.programFile = QCoreApplication::applicationFilePath().toStdString(), .timings = {}});
  program.Start();
  return application.exec();
}
