/*
 * Sends one execute request over the local socket named for a service and sorts the single reply
 * line into acknowledged, refused or unreachable.
 */
#include "execute_client.h"

#include "execute_channel.h"

#include <QLocalSocket>

namespace wexa::ui {

ExecuteOutcome SendExecute(const QString& service, const QString& topic, const QString& command,
                           int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(ExecuteSocketPath(service));
  if (!socket.waitForConnected(timeoutMs)) {
    return {ExecuteOutcome::Kind::Unreachable,
            QStringLiteral("no program serves \"%1\": %2").arg(service, socket.errorString())};
  }
  // simplified() collapses newlines and runs of spaces, so the command cannot end the request line
  // early.
  QString request = QStringLiteral("EXECUTE ") + topic + u' ' + command.simplified();
  socket.write(request.toUtf8() + '\n');
  socket.flush();
  // Each wait gets the full timeoutMs again, so a reply arriving in pieces can take longer than
  // timeoutMs in total.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeoutMs)) {
      return {ExecuteOutcome::Kind::Unreachable,
              socket.state() == QLocalSocket::ConnectedState
                  ? QStringLiteral("no acknowledgement within %1 ms").arg(timeoutMs)
                  : QStringLiteral("the program closed the connection without an answer")};
    }
  }
  const QString reply = QString::fromUtf8(socket.readLine()).trimmed();
  if (reply == QLatin1String("ACK")) return {ExecuteOutcome::Kind::Acknowledged, {}};
  if (reply.startsWith(QLatin1String("NACK"))) {
    // "NACK disk full" gives the reason "disk full"; a bare "NACK" gives an empty one.
    return {ExecuteOutcome::Kind::Refused, reply.mid(4).trimmed()};
  }
  return {ExecuteOutcome::Kind::Unreachable, QStringLiteral("unexpected answer: ") + reply};
}

}  // namespace wexa::ui
