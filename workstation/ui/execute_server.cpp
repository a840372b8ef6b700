#include "execute_server.h"

#include "execute_channel.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

#include <exception>

namespace wexa::ui {

namespace {
// A request line longer than this is not an execute of ours; the connection is dropped.
constexpr qint64 kMaxRequestBytes = 4096;
}

ExecuteServer::ExecuteServer(QString service, std::function<void()> handoff,
                             std::function<void(const QString&)> onError, QObject* parent)
    : QObject(parent),
      service_(std::move(service)),
      handoff_(std::move(handoff)),
      onError_(std::move(onError)) {
  connect(&server_, &QLocalServer::newConnection, this, &ExecuteServer::AcceptConnection);
}

ExecuteServer::~ExecuteServer() { server_.close(); }

bool ExecuteServer::Listen() {
  path_ = ExecuteSocketPath(service_);
  // Listening with owner-only rights replaces whatever socket stands at the path, so a second
  // instance would take the service away from the first one, and leave nobody serving it when it
  // ends. Ask first: a live server keeps the name; a socket left by a program that ended without
  // closing it answers nobody and is cleared away.
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (probe.waitForConnected(500)) {
    probe.disconnectFromServer();
    error_ = QStringLiteral("another instance serves \"%1\"").arg(service_);
    return false;
  }
  QLocalServer::removeServer(path_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(path_)) return true;
  error_ = server_.errorString();
  return false;
}

void ExecuteServer::AcceptConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
    if (socket->canReadLine()) Serve(socket);
  }
}

void ExecuteServer::Serve(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
    return;
  }
  const QString line = QString::fromUtf8(socket->readLine(kMaxRequestBytes)).trimmed();
  const QString verb = line.section(u' ', 0, 0);
  const QString topic = line.section(u' ', 1, 1);

  QPointer<QLocalSocket> guard(socket);
  QByteArray reply;
  if (verb != QLatin1String("EXECUTE")) {
    reply = "NACK not an execute request\n";
  } else if (topic.compare(QLatin1String(kExecuteTopic), Qt::CaseInsensitive) != 0) {
    reply = "NACK unknown topic\n";
  } else {
    try {
      handoff_();
      reply = "ACK\n";
    } catch (const std::exception& error) {
      const QString text = QString::fromLocal8Bit(error.what());
      reply = "NACK " + text.simplified().toUtf8() + "\n";
      if (onError_) onError_(text);
    }
  }
  // The hand-off lets pending events run, during which the client may have gone away.
  if (guard && guard->state() == QLocalSocket::ConnectedState) {
    socket->write(reply);
    socket->flush();
    socket->disconnectFromServer();
  }
}

bool ExecuteServer::PeerIsSameUser(QLocalSocket* socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &length) != 0) {
    return false;
  }
  return credentials.uid == ::getuid();
}

}  // namespace wexa::ui
