#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/activity_log.h"

namespace wexa::adapters {

// The activity log as plain text files in one folder (the program folder), one per day:
// "WexaImage-2026-12-13.log", each line "2026-12-13 14:05:02 [upload] Stored ...", CR LF line ends.
// Each line is appended and the file closed again, so a crash loses nothing already written and
// the file may be copied at any time. When the first line of a day is written, files of days older
// than the newest daysKept days are removed. A line that cannot be written is dropped without a
// word; line breaks inside a line are written as " | ". For one thread.
class DailyLogFile : public ActivityLog {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr int kDefaultDaysKept = 30;

  DailyLogFile(std::filesystem::path folder, int daysKept, Clock now = std::chrono::system_clock::now);

  void Write(std::string_view area, std::string_view line) noexcept override;

  // The file that lines written at `when` (local time) go to.
  std::filesystem::path FileFor(std::chrono::system_clock::time_point when) const;

 private:
  void RemoveOldFiles(std::chrono::system_clock::time_point now) const;

  std::filesystem::path folder_;
  int daysKept_;
  Clock now_;
  std::string day_;  // the day of the last line written
};

}  // namespace wexa::adapters
