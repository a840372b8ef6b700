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
  RecordingScanner Scan{log};
  RecordingPageImaging Imaging1{log};
  RecordingViewer PDFV{log, "PDFV"};
  RecordingViewer lumoClipView{log, "lumoClipView"};
  RecordingFtp FTP{log};
  RecordingOperator ui{log};
  TestSecretBox secrets;
  Workstation ws{folder.path(), Seams{Scan, Imaging1, PDFV, lumoClipView, FTP, ui}};
};

}  // namespace wexa::testing
