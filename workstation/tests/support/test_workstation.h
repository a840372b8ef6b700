#pragma once
// A Workstation over a temporary program folder and the recording stand-ins, all logging into one
// CallLog, with a test box for protected passwords.

#include "core/workstation.h"
#include "support/call_log.h"
#include "support/recording_ftp.h"
#include "support/recording_imaging.h"
#include "support/recording_operator.h"
#include "support/temp_program_folder.h"
#include "support/test_secret_box.h"

namespace wexa::testing {

struct TestWorkstation {
  TestWorkstation() { ws.AttachSecrets(secrets); }

  CallLog log;
  TempProgramFolder folder;
  RecordingScanner scanner{log};
  RecordingPageImaging imaging{log};
  RecordingViewer pageViewer{log, "pageViewer"};
  RecordingViewer clipViewer{log, "clipViewer"};
  RecordingFtp ftp{log};
  RecordingOperator ui{log};
  TestSecretBox secrets;
  Workstation ws{folder.path(), Seams{scanner, imaging, pageViewer, clipViewer, ftp, ui}};
};

}  // namespace wexa::testing
