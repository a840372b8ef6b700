#pragma once
// Serves execute requests from the calling program (see execute_channel.h). Each accepted
// request runs the hand-off on the user-interface thread and is acknowledged when it returns.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;

namespace wexa::ui {

class ExecuteServer : public QObject {
  Q_OBJECT
 public:
  // `handoff` runs for every execute on the right topic; an exception it raises is reported to
  // the client (NACK with the message) and passed to `onError` for the operator's error report.
  ExecuteServer(QString service, std::function<void()> handoff,
                std::function<void(const QString&)> onError, QObject* parent = nullptr);
  ~ExecuteServer() override;

  // Starts listening; returns false with `errorText()` set when the socket cannot be opened.
  bool Listen();
  QString errorText() const { return error_; }
  QString socketPath() const { return path_; }

 private:
  void AcceptConnection();
  void Serve(QLocalSocket* socket);
  static bool PeerIsSameUser(QLocalSocket* socket);

  QString service_;
  QString path_;
  QString error_;
  std::function<void()> handoff_;
  std::function<void(const QString&)> onError_;
  QLocalServer server_;
};

}  // namespace wexa::ui
