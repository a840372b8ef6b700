#pragma once
// The execute channel through which a calling program on the same machine starts the hand-off
// while the workstation runs. It takes the place of a DDE conversation: the service is the
// program file's name without extension, the topic "ServerCon1" (any letter case), the item
// "dde1".
//
// Wire format: one request line, one reply line, both UTF-8 ending in "\n".
//   request: "EXECUTE <topic> <command text>"   (the command text is not interpreted)
//   reply:   "ACK"                               the hand-off returned
//            "NACK <reason>"                     unknown topic, or the hand-off raised an error
// The socket lives in the user's private runtime folder and the server also checks the peer's
// user id, so only the user who runs the program can connect.

#include <QString>

namespace wexa::ui {

inline constexpr char kExecuteTopic[] = "ServerCon1";
inline constexpr char kExecuteItem[] = "dde1";

// The service name for a program file: its file name cut at the first ".".
QString ServiceNameForProgram(const QString& programFilePath);

// Full path of the local socket that serves `service` for the current user.
QString ExecuteSocketPath(const QString& service);

}  // namespace wexa::ui
