#include "daily_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <system_error>

namespace wexa::adapters {

namespace {

constexpr std::string_view kPrefix = "WexaImage-";
constexpr std::string_view kExtension = ".log";

std::string LocalText(std::chrono::system_clock::time_point when, const char* format) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  const auto length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

std::string DayOf(std::chrono::system_clock::time_point when) { return LocalText(when, "%Y-%m-%d"); }

// The day a log file of ours is named after, or nothing for any other file.
std::optional<std::string> DayOfFile(const std::string& name) {
  const std::size_t dayLength = 10;  // YYYY-MM-DD
  if (name.size() != kPrefix.size() + dayLength + kExtension.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kExtension))
    return std::nullopt;
  std::string day = name.substr(kPrefix.size(), dayLength);
  for (std::size_t i = 0; i < day.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9')) return std::nullopt;
  }
  return day;
}

void AppendFlattened(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += " | ";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
}

// Appends text in one write, so that a line is in the file whole or not at all: a write cut short
// (a full disk) is taken back, as the next line would otherwise be glued to its broken end.
void AppendWhole(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat before {};
  if (::fstat(fd, &before) == 0) {
    ssize_t written = -1;
    do {
      written = ::write(fd, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written >= 0 && static_cast<std::size_t>(written) != text.size()) {
      if (::ftruncate(fd, before.st_size) != 0) {
        // Nothing more can be done on a disk that refuses even this.
      }
    }
  }
  ::close(fd);
}

}  // namespace

DailyLogFile::DailyLogFile(std::filesystem::path folder, int daysKept, Clock now)
    : folder_(std::move(folder)), daysKept_(daysKept < 1 ? 1 : daysKept), now_(std::move(now)) {}

std::filesystem::path DailyLogFile::FileFor(std::chrono::system_clock::time_point when) const {
  return folder_ / (std::string(kPrefix) + DayOf(when) + std::string(kExtension));
}

void DailyLogFile::Write(std::string_view area, std::string_view line) noexcept {
  try {
    const auto now = now_();
    const auto day = DayOf(now);
    if (day != day_) {
      day_ = day;
      RemoveOldFiles(now);
    }
    std::string text = LocalText(now, "%Y-%m-%d %H:%M:%S") + " [";
    AppendFlattened(text, area);
    text += "] ";
    AppendFlattened(text, line);
    text += "\r\n";
    AppendWhole(FileFor(now), text);
  } catch (...) {
    // The log never stops the work.
  }
}

void DailyLogFile::RemoveOldFiles(std::chrono::system_clock::time_point now) const {
  // Files named before the first day kept go; days are compared as their YYYY-MM-DD names.
  const auto firstKept = DayOf(now - std::chrono::hours(24) * (daysKept_ - 1));
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const auto day = DayOfFile(it->path().filename().string());
    if (day && *day < firstKept) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace wexa::adapters
