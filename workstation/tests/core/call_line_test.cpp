#include <gtest/gtest.h>

#include "core/caller_handoff.h"

namespace wexa {
namespace {

using Values = CallLineValues;
constexpr auto none = std::nullopt;

TEST(ParseCallLine, TakesValuesByPosition) {
  const std::pair<const char*, Values> cases[] = {
      {"c=1 s=ftp.court.example u=scan p=pw f=/05/2231-07 t=BATCH7.TXT",
       {"1", "ftp.court.example", "scan", "pw", "/05/2231-07", "BATCH7.TXT"}},
      // Runs of blanks separate like one, blanks before the first field are ignored.
      {"   c=1  s=host   u=user p=pw  f=/05/2231-07 t=B   ", {"1", "host", "user", "pw", "/05/2231-07", "B"}},
      // The value is everything after the first "="; the key is never looked at.
      {"x=a=b y==c z= w=d", {"a=b", "=c", "", "d", none, none}},
      // A field without "=" keeps its position and sets nothing.
      {"c=1 host u=user", {"1", none, "user", none, none, none}},
      // Tabs are not separators.
      {"c=1\ts=host u=user", {"1\ts=host", "user", none, none, none, none}},
      // Fields after the sixth are ignored.
      {"a=1 b=2 c=3 d=4 e=5 f=6 g=7", {"1", "2", "3", "4", "5", "6"}},
      {"", {none, none, none, none, none, none}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(ParseCallLine(line), expected) << '"' << line << '"';
}

TEST(CourtAndPoolCodes, AreCutFromTheFtpPath) {
  struct Case {
    const char* ftpPath;
    const char* court;
    std::optional<std::string> pool;
  };
  const Case cases[] = {
      {"/05/2231-07", "05", "2231-07"},
      {"/05/2231-07/extra", "05", "2231-07"},
      {"/12/x-99", "12", "12/x-99"},   // dash in position 6: from position 2
      {"/1-23456789", "1-", "/1-2345"},  // dash in position 3: the path's first seven characters
      {"/05/2231", "05", none},        // no dash: the pool keeps its earlier value
      {"/", "", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CourtCodeOf(c.ftpPath), c.court) << c.ftpPath;
    EXPECT_EQ(PoolCodeOf(c.ftpPath), c.pool) << c.ftpPath;
  }
}

}  // namespace
}  // namespace wexa
