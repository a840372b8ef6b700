#pragma once
// The caller hand-off: a calling program leaves a one-line call file "WexaCall.txt" beside the program
// and starts the program or sends it an execute command; the hand-off takes the FTP settings, batch,
// court and pool from the call line, shows them, tests the FTP connection and opens the toolbar.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/workstation.h"

namespace wexa {

// The six fields of a call line by position; a field without "=" leaves its setting as it was.
// Positions: 1 not used, 2 server, 3 user name, 4 password, 5 FTP path, 6 text file name.
using CallLineValues = std::array<std::optional<std::string>, 6>;

// Splits at runs of blanks (tabs are not separators), takes each value after the field's first "=",
// ignores fields after the sixth.
CallLineValues ParseCallLine(std::string_view line);

// Court code: characters 2 and 3 of the FTP path.
std::string CourtCodeOf(std::string_view ftpPath);
// Pool code: seven characters starting four before the path's first "-"; nothing without a "-".
std::optional<std::string> PoolCodeOf(std::string_view ftpPath);

class CallerHandoff {
 public:
  explicit CallerHandoff(Workstation& ws) : ws_(ws) {}

  // `FirstHandoff`, once after the main window is first shown: opens the toolbar, then the hand-off.
  void FirstHandoff();
  // The hand-off. A missing or empty call file raises and leaves the settings as they were.
  void Run();
  // Applies the call line held in the working state. A call line naming a batch, court or pool that
  // is not a valid file name is refused with a message and changes nothing; returns false then.
  bool ApplyCallLine();
  // Tests server, account and password with a real login; readyText follows a successful test.
  void TestConnection(const std::string& server, const std::string& userName, const std::string& password,
                    const std::string& readyText = "Waiting..");
  // "Test FTP": the connection test with the test account of the program's settings (section
  // "FTPTEST" of "WexaImage.Ini": "SERVER", "UserName", "Password").
  void TestFtp();

 private:
  Workstation& ws_;
};

}  // namespace wexa
