// wexa-execute: starts the hand-off in a running workstation, as the calling program does after
// writing the call file.
//
//   wexa-execute [--service NAME] [--topic TOPIC] [--timeout SECONDS] [COMMAND...]
//
// Exit status: 0 acknowledged, 1 the program refused or the hand-off failed, 2 no program
// reachable or bad arguments.

#include "execute_channel.h"
#include "execute_client.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void PrintUsage() {
  std::puts(
      "Usage: wexa-execute [--service NAME] [--topic TOPIC] [--timeout SECONDS] [COMMAND...]\n"
      "Sends an execute to the running WexaImage, which then reads its call file again.\n"
      "  --service NAME     program to reach (default: WexaImage)\n"
      "  --topic TOPIC      conversation topic (default: ServerCon1)\n"
      "  --timeout SECONDS  how long to wait for the acknowledgement (default: 600)\n"
      "Exit status: 0 acknowledged, 1 refused or the hand-off failed, 2 not reachable.");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString service = QStringLiteral("WexaImage");
  QString topic = QString::fromLatin1(wexa::ui::kExecuteTopic);
  int timeoutSeconds = 600;
  QStringList command;

  // mid(1) drops the program's own path. An option that takes a value only matches when another
  // argument follows it. A trailing "--topic" with nothing after it therefore reaches the "--"
  // branch and exits with 2.
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      PrintUsage();
      return 0;
    } else if (arg == QLatin1String("--service") && hasValue) {
      service = args[++i];
    } else if (arg == QLatin1String("--topic") && hasValue) {
      topic = args[++i];
    } else if (arg == QLatin1String("--timeout") && hasValue) {
      bool ok = false;
      // toInt fails on text such as "ten", and "0" or "-5" parse but are refused, so any of these
      // exits with 2 before anything is sent.
      timeoutSeconds = args[++i].toInt(&ok);
      if (!ok || timeoutSeconds <= 0) {
        std::fprintf(stderr, "wexa-execute: --timeout needs a positive number of seconds\n");
        return 2;
      }
    } else if (arg.startsWith(QLatin1String("--"))) {
      std::fprintf(stderr, "wexa-execute: unknown or incomplete option %s\n", qPrintable(arg));
      PrintUsage();
      return 2;
    } else {
      // Every argument that does not start with "--" joins the command, including single-dash
      // words other than -h.
      command << arg;
    }
  }

  // The words are joined with single spaces ("open" "a.pdf" becomes "open a.pdf"; no words gives
  // an empty command). Seconds become milliseconds, so 600 is 600000.
  const auto outcome = wexa::ui::SendExecute(service, topic, command.join(u' '), timeoutSeconds * 1000);
  switch (outcome.kind) {
    case wexa::ui::ExecuteOutcome::Kind::Acknowledged:
      std::puts("acknowledged");
      return 0;
    case wexa::ui::ExecuteOutcome::Kind::Refused:
      std::fprintf(stderr, "wexa-execute: refused: %s\n", qPrintable(outcome.detail));
      return 1;
    case wexa::ui::ExecuteOutcome::Kind::Unreachable:
      // Unreachable shares the closing message and status 2 with any outcome the switch does not
      // return from.
      break;
  }
  std::fprintf(stderr, "wexa-execute: %s\n", qPrintable(outcome.detail));
  return 2;
}
