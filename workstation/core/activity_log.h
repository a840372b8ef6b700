#pragma once
// What the workstation did, written down for whoever has to find out later which pages were read
// how, which were renamed or deleted and what was sent where. The workflow writes plain lines; the
// program attaches a log that keeps them (adapters/daily_log_file.h). A log never holds a password
// and never stops the work: a line that cannot be written is lost.

#include <string_view>

namespace wexa {

class ActivityLog {
 public:
  virtual ~ActivityLog() = default;
  // area names the part of the workflow ("handoff", "scan", "list", "upload", "recovery",
  // "message"); line says what happened.
  virtual void Write(std::string_view area, std::string_view line) noexcept = 0;
};

// Keeps nothing: the workstation's log until the program attaches one.
class NoActivityLog final : public ActivityLog {
 public:
  void Write(std::string_view, std::string_view) noexcept override {}
};

}  // namespace wexa
