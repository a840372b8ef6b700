// The call file "WexaCall.txt" of any bytes, through the whole hand-off: reading the file, the call
// line, court and pool codes from the FTP path and the checks that refuse names which could write
// outside the program's folders. Whatever the file holds, the batch name, court and pool the
// workstation takes must be harmless names (court and pool are parts of page file names, so "."
// is one of their characters, not a folder).

#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "core/caller_handoff.h"
#include "name_checks.h"
#include "support/test_workstation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wexa::testing::TestWorkstation t;
  auto& state = t.ws.state;
  {
    std::ofstream call(wexa::CallFilePath(state), std::ios::binary);
    call.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    wexa::CallerHandoff(t.ws).Run();
  } catch (const std::runtime_error&) {
    return 0;  // an empty call file is refused
  }
  if (!state.textFileName.empty()) wexa::fuzz::RequireHarmlessName(state.textFileName);
  wexa::fuzz::RequireHarmlessPart(state.courtCaption);
  wexa::fuzz::RequireHarmlessPart(state.poolCaption);
  return 0;
}
