#pragma once
// The calling program's side of the execute channel (see execute_channel.h).

#include <QString>

namespace wexa::ui {

struct ExecuteOutcome {
  enum class Kind { Acknowledged, Refused, Unreachable };
  Kind kind = Kind::Unreachable;
  QString detail;  // the server's reason for a refusal, or why it could not be reached
};

// Sends one execute on `topic` to the running program serving `service` and waits up to
// `timeoutMs` for the acknowledgement (the hand-off may wait on the operator, so callers that
// want to wait for it pass a long timeout).
ExecuteOutcome SendExecute(const QString& service, const QString& topic, const QString& command,
                           int timeoutMs);

}  // namespace wexa::ui
