#include "adapters/daily_log_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "temp_dir.h"

namespace wexa::adapters {
namespace {

using namespace std::chrono_literals;

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Noon local time of 2026-12-<day>, clear of any change of the clocks.
std::chrono::system_clock::time_point December(int day) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(DailyLogFile, WritesOneFilePerDayAndKeepsTheNewestDays) {
  testing::TempDir folder;
  std::ofstream(folder / "WexaImage.Ini") << "[SCANDEF]\r\n";
  std::ofstream(folder / "WexaImage-notes.log") << "not one of ours";
  auto now = December(1);
  DailyLogFile log(folder.path(), 3, [&] { return now; });

  for (int day = 1; day <= 6; ++day) {
    now = December(day);
    log.Write("scan", "Stored page 05 2231-07 " + std::to_string(day) + " 1");
    now += 65s;
    log.Write("message", "Transfer incomplete:\r\nBATCH7.txt\tshort\nsave again");
  }
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"WexaImage-2026-12-04.log", "WexaImage-2026-12-05.log",
                                                               "WexaImage-2026-12-06.log", "WexaImage-notes.log",
                                                               "WexaImage.Ini"}));
  EXPECT_EQ(FileText(log.FileFor(December(6))),
            "2026-12-06 12:00:00 [scan] Stored page 05 2231-07 6 1\r\n"
            "2026-12-06 12:01:05 [message] Transfer incomplete: | BATCH7.txt short | save again\r\n");
}

TEST(DailyLogFile, ALineThatCannotBeWrittenIsDroppedAndTheWorkGoesOn) {
  testing::TempDir folder;
  DailyLogFile log(folder / "no such folder", 30);
  EXPECT_NO_THROW(log.Write("upload", "Stored x.pdf"));
  // A folder where today's file belongs.
  DailyLogFile blocked(folder.path(), 30);
  std::filesystem::create_directories(blocked.FileFor(std::chrono::system_clock::now()));
  EXPECT_NO_THROW(blocked.Write("upload", "Stored x.pdf"));
}

// A disk that fills up in the middle of a line: the cut line is taken back whole, so the next
// line, written once there is room again, starts a line of its own. The file size limit of the
// process stands in for the full disk: a write past it is cut short as on a full disk.
TEST(DailyLogFile, ALineCutShortByAFullDiskIsTakenBackWhole) {
  testing::TempDir folder;
  const auto now = December(7);
  DailyLogFile log(folder.path(), 3, [&] { return now; });
  log.Write("scan", "Stored page 05 2231-07 1 1");
  const auto file = log.FileFor(now);
  const auto firstLine = FileText(file);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  full.rlim_cur = firstLine.size() + 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  log.Write("upload", "Stored 05 2231-07 1 1.pdf (54321 bytes sent, 54321 bytes on the server)");
  const auto afterFull = FileText(file);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_EQ(afterFull, firstLine) << "the cut line is gone";
  log.Write("upload", "Transfer completed");
  EXPECT_EQ(FileText(file), firstLine + "2026-12-07 12:00:00 [upload] Transfer completed\r\n");
}

}  // namespace
}  // namespace wexa::adapters
