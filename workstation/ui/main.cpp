// WexaImage: the court forms scanning workstation.

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <filesystem>

#include "adapters/ocr_thread_limit.h"
#include "program_folder.h"
#include "wexa_program.h"

int main(int argc, char** argv) {
  // Called with argv before the QApplication exists and ahead of all other startup work.
  wexa::adapters::RestartWithOcrThreadLimit(argv);
  QApplication application(argc, argv);
  const std::filesystem::path programFile = QCoreApplication::applicationFilePath().toStdString();
  std::filesystem::path programFolder;
  try {
    // The QApplication is already built here, so a failure to prepare the folder can be shown in a
    // message box before the program exits with 1.
    programFolder = wexa::ui::PrepareProgramFolder(programFile);
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("WexaImage"), QString::fromStdString(error.what()));
    return 1;
  }
  wexa::ui::WexaProgram program({.programFile = programFile, .timings = {}, .programFolder = programFolder});
  program.Start();
  return application.exec();
}
