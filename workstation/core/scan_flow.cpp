#include "core/scan_flow.h"

#include <cstdio>
#include <exception>

#include "core/complete_identifier.h"
#include "core/page_files.h"
#include "core/scan_run.h"

namespace wexa {

std::string ScanFlow::ErrorIdentifier(std::string_view court, std::string_view pool, int errorNumber) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", errorNumber);
  return std::string(court) + " " + std::string(pool) + " ERR" + number + " 1";
}

std::optional<std::string> ScanFlow::TakenPageOfForm(const std::string& firstPage) const {
  const auto base = firstPage.substr(0, firstPage.size() - 1);
  for (const auto& page : {base + "1", base + "2"})
    if (PageNameTaken(ws_, page)) return page;
  return std::nullopt;
}

std::string ScanFlow::NextErrorIdentifier() {
  // Pages left from an earlier program run may carry the numbers this run counts through again.
  std::string identifier;
  do {
    ++ws_.state.errorCounter;
    identifier = ErrorIdentifier(ws_.state.lbCourt, ws_.state.lbPool, ws_.state.errorCounter);
  } while (TakenPageOfForm(identifier));
  return identifier;
}

void ScanFlow::sbScanClick() {
  if (!OpenScannerForRun(ws_)) return;
  const auto listedBefore = ws_.FBox.Count();
  ws_.Log().Write("scan", "Scan run started");

  RunWithOpenScanner(ws_, [this] {
    ApplyScannerInterfaceChoice(ws_);
    ws_.Scan.SetScanResolution(CurrentResolution(ws_.frmOCRTest.fields));
    ws_.Scan.SetScanOptionB(true);
    ws_.Scan.SetScanOptionA(true);
    ws_.Scan.SetScanOptionC(1);
    ws_.Scan.SetScanOptionD(0);

    ws_.state.pageBase.clear();
    ws_.state.pageChar.clear();
    int position = 0;
    int pagesTaken = 0;
    bool firstPageStored = false;
    for (;;) {
      ws_.ui.SetStatusText("Scanning...");
      ws_.ui.ProcessMessages();
      ++position;
      const auto imageId = TakeNextPage(ws_);
      if (!imageId) break;
      ++pagesTaken;
      if (position == 1) {
        firstPageStored = OCR();
      } else {
        StoreSecondPage(*imageId, firstPageStored);
        position = 0;
      }
      if (pagesTaken == kPageLimit) break;
    }
  });

  ws_.Log().Write("scan", "Scan run finished: " + std::to_string(ws_.FBox.Count() - listedBefore) + " pages listed");
  ws_.ui.SetStatusText("Finished");
  ws_.state.lbPage = std::to_string(ws_.FBox.Count());
  ws_.ui.Pause(1000);
  ws_.ui.SetStatusText("Ready");
}

void ScanFlow::Timer2Timer() {
  ws_.state.timer2Enabled = false;
  ws_.ui.CloseMainWindow();
}

void ScanFlow::StoreSecondPage(int imageId, bool firstPageStored) {
  if (!firstPageStored) {
    // Named after the page base it would take another form's second page and replace its files.
    ws_.Imaging1.DiscardImage(imageId);
    ws_.Log().Write("scan", "Second page skipped: its first page was not stored");
    ws_.ui.ShowMessage(std::string(kSecondPageSkipped));
    return;
  }
  const auto identifier = ws_.state.pageBase + "2";
  ws_.FBox.AddIdentifier(identifier);
  SavePageFiles(ws_, imageId, identifier);
  ws_.Imaging1.DiscardImage(imageId);
}

bool ScanFlow::OCR() {
  const ZoneRect zone = CurrentZone(ws_.frmOCRTest.fields);
  ws_.ui.SetStatusText("Reading OCR...");
  ws_.ui.ProcessMessages();

  ws_.Imaging1.SetRecognitionZone(zone.left, zone.top, zone.width, zone.height);
  ws_.Imaging1.CopyZoneToClipboard(zone.left, zone.top, zone.width, zone.height);
  ws_.lumoClipView.ViewClipboard();
  ws_.lumoClipView.ViewRefresh();
  if (ws_.frmOCRTest.fields.cbNoOCR) {
    ws_.Log().Write("scan", "First page not recognised: \"Don't OCR\" is ticked");
    return false;
  }

  ws_.Imaging1.PrepareRecognition();
  ws_.state.recognitionFailed = false;
  std::string recognized;
  try {
    recognized = ws_.Imaging1.RecognizeZone(2, OcrDataFolder(ws_.state), std::string(kRecognitionCharacters));
  } catch (const std::exception& error) {
    ws_.Log().Write("scan", std::string("Recognition failed: ") + error.what());
    ws_.ui.ShowMessage("OCR Failed, image skew");
    ws_.state.recognitionFailed = true;
    return false;
  }

  auto& reading = ws_.state.lastFirstPage;
  reading = {ws_.Imaging1.LastRecognition(), recognized, {}, "read"};
  auto read = ReadCompleteIdentifier(recognized, ws_.state.lbCourt, ws_.state.lbPool,
                                     [this] { return ws_.Imaging1.RecognitionConfidence(5); });
  if (!read) {
    reading.verdict = "no complete identifier";
  } else if (const auto taken = TakenPageOfForm(*read)) {
    // Two forms read as one number: the second gets an error name so that neither replaces the other.
    reading.verdict = "already scanned: " + *taken;
    read.reset();
  }
  const std::string identifier = read ? *read : NextErrorIdentifier();
  reading.name = identifier;
  ws_.Log().Write("scan", "Recognised \"" + recognized + "\", confidence " +
                              std::to_string(static_cast<int>(reading.recognition.confidence)) + ", engine read \"" +
                              reading.recognition.rawText + "\"" +
                              (read ? ", read as " : " (" + reading.verdict + "), unread, named ") + identifier);

  ws_.state.pageBase = identifier.substr(0, identifier.size() - 1);
  ws_.state.pageChar = identifier.substr(identifier.size() - 1);
  ws_.FBox.AddIdentifier(identifier);
  SavePageFiles(ws_, ws_.state.currentImageId, identifier);
  ws_.Imaging1.DiscardImage(ws_.state.currentImageId);
  return true;
}

}  // namespace wexa
