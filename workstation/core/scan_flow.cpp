/*
 * Runs a free scan: the feeder's pages alternate as first and second pages of forms, up to
 * kPageLimit pages. A first page is named from its identifier symbols and its OCR zone, or else
 * gets the next free error name. Its base, kept in WorkingState, names the second page that
 * follows. A second page whose first page was not stored is discarded. A first page whose form
 * already has a taken name gets an error name instead.
 */
#include "core/scan_flow.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/complete_identifier.h"
#include "core/identifier_symbol.h"
#include "core/page_files.h"
#include "core/scan_run.h"

namespace wexa {

std::string ScanFlow::ErrorIdentifier(std::string_view court, std::string_view pool, int errorNumber) {
  char number[16];
  // "%04d" pads to four digits: 7 gives "ERR0007" and 12345 gives "ERR12345". With court "C" and
  // pool "P" the name is "C P ERR0007 1"; the buffer holds any int.
  std::snprintf(number, sizeof number, "%04d", errorNumber);
  return std::string(court) + " " + std::string(pool) + " ERR" + number + " 1";
}

std::optional<std::string> ScanFlow::TakenPageOfForm(const std::string& firstPage) const {
  // Drops the page character, so "C P 123 1" checks "C P 123 1" and "C P 123 2"; the name must end
  // in that character.
  const auto base = firstPage.substr(0, firstPage.size() - 1);
  for (const auto& page : {base + "1", base + "2"})
    if (PageNameTaken(ws_, page)) return page;
  return std::nullopt;
}

std::string ScanFlow::NextErrorIdentifier() {
  // Pages left from an earlier program run may carry the numbers this run counts through again.
  std::string identifier;
  do {
    // The counter is raised before each try and keeps the number finally used: from 4, with
    // "ERR0005" taken, the answer is "ERR0006".
    ++ws_.state.errorCounter;
    identifier = ErrorIdentifier(ws_.state.courtCaption, ws_.state.poolCaption, ws_.state.errorCounter);
  } while (TakenPageOfForm(identifier));
  return identifier;
}

void ScanFlow::ScanForms() {
  if (!OpenScannerForRun(ws_)) return;
  // Kept only to log how many entries this run added.
  const auto listedBefore = ws_.pageList.Count();
  ws_.Log().Write("scan", "Scan run started");

  RunWithOpenScanner(ws_, [this] {
    ApplyScannerInterfaceChoice(ws_);
    ws_.scanner.SetScanResolution(CurrentResolution(ws_.zoneDialog.fields));
    ws_.scanner.SetScanOptionB(true);
    ws_.scanner.SetScanOptionA(true);
    ws_.scanner.SetScanOptionC(1);
    ws_.scanner.SetScanOptionD(0);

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
        firstPageStored = StoreFirstPage();
      } else {
        StoreSecondPage(*imageId, firstPageStored);
        // Back to 0, so the next page is taken as a first page again.
        position = 0;
      }
      // The limit counts pages, not forms: 300 pages are 150 two-page forms.
      if (pagesTaken == kPageLimit) break;
    }
  });

  ws_.Log().Write("scan", "Scan run finished: " + std::to_string(ws_.pageList.Count() - listedBefore) + " pages listed");
  ws_.ui.SetStatusText("Finished");
  ws_.state.pageCaption = std::to_string(ws_.pageList.Count());
  ws_.ui.Pause(1000);
  ws_.ui.SetStatusText("Ready");
}

void ScanFlow::CloseAfterOffline() {
  ws_.state.closeTimerEnabled = false;
  ws_.ui.CloseMainWindow();
}

void ScanFlow::StoreSecondPage(int imageId, bool firstPageStored) {
  if (!firstPageStored) {
    // Named after the page base it would take another form's second page and replace its files.
    ws_.imaging.DiscardImage(imageId);
    ws_.Log().Write("scan", "Second page skipped: its first page was not stored");
    ws_.ui.ShowMessage(std::string(kSecondPageSkipped));
    return;
  }
  const auto identifier = ws_.state.pageBase + "2";
  if (ws_.state.turnSecondPage) {
    // The sheet went through the feeder turned, and so did its back.
    ws_.Symbols().TurnUpsideDown(imageId);
    // Cleared after one use, so the turn applies only to this form's back.
    ws_.state.turnSecondPage = false;
    ws_.Log().Write("scan", "Second page of an upside-down form turned upright: " + identifier);
  }
  // AddIdentifier adds no second entry when the name is already listed.
  ws_.pageList.AddIdentifier(identifier);
  SavePageFiles(ws_, imageId, identifier);
  ws_.imaging.DiscardImage(imageId);
}

std::optional<std::vector<std::string>> ScanFlow::ReadIdentifierSymbols(int imageId) {
  auto& state = ws_.state;
  const auto search = ws_.Symbols().FindSymbols(imageId);
  if (!search.available) {
    // Set on every page; only the message below is limited to once per program run, by the
    // reported flag.
    state.lastSymbolSearch = "Symbol reader missing: identifiers read by OCR alone";
    if (!state.symbolReaderMissingReported) {
      state.symbolReaderMissingReported = true;
      ws_.Log().Write("scan", "Identifier symbols not read: " + search.problem);
      ws_.ui.ShowMessage(search.problem + " Identifiers are read by OCR alone.");
    }
    return std::nullopt;
  }

  std::vector<std::string> identifiers;
  std::vector<const FoundSymbol*> identifierSymbols;
  std::string others;
  for (const auto& symbol : search.symbols) {
    // SymbolIdentifier decides whether a symbol belongs to the current court and pool. Other
    // symbols are logged and collected as "\"X\", \"Y\"" for the summary.
    if (auto identifier = SymbolIdentifier(symbol, state.courtCaption, state.poolCaption)) {
      identifiers.push_back(std::move(*identifier));
      identifierSymbols.push_back(&symbol);
    } else {
      ws_.Log().Write("scan", "Symbol ignored, not an identifier of this batch: \"" +
                                  PrintableSymbolText(symbol.text) + "\"");
      others += (others.empty() ? "\"" : ", \"") + PrintableSymbolText(symbol.text) + "\"";
    }
  }

  // The identifier symbols tell the page's orientation; without one, any symbol on the page does.
  std::vector<const FoundSymbol*> guides = identifierSymbols;
  if (guides.empty())
    for (const auto& symbol : search.symbols) guides.push_back(&symbol);
  // The empty check is needed because all_of answers true on an empty range. With two identifier
  // symbols, one upright symbol is enough to leave the page as it is.
  const bool upsideDown = !guides.empty() && std::all_of(guides.begin(), guides.end(), [](const FoundSymbol* symbol) {
    return SymbolUpsideDown(*symbol);
  });
  if (upsideDown) {
    ws_.Symbols().TurnUpsideDown(imageId);
    // Marks the second page for the same turn; the viewer is refreshed to show the upright page.
    state.turnSecondPage = true;
    ws_.pageViewer.ViewImage(imageId);
    ws_.pageViewer.ViewRefresh();
    ws_.Log().Write("scan", "First page fed upside down (its symbol stands turned): turned upright with its second page");
  }

  std::string found;
  for (const auto& identifier : identifiers) found += (found.empty() ? "" : ", ") + identifier;
  if (search.symbols.empty()) {
    state.lastSymbolSearch = "Symbol: none found";
  } else {
    state.lastSymbolSearch = identifiers.empty() ? "Symbol: none of this batch" : "Symbol: " + found;
    if (!others.empty()) state.lastSymbolSearch += " (ignored " + others + ")";
    if (upsideDown) state.lastSymbolSearch += "; page turned upright";
  }
  ws_.Log().Write("scan", state.lastSymbolSearch);
  // An empty list, unlike nothing, still sends the first page through DecideFirstPageName.
  return identifiers;
}

bool ScanFlow::StoreFirstPage() {
  const ZoneRect zone = CurrentZone(ws_.zoneDialog.fields);
  ws_.ui.SetStatusText("Reading OCR...");
  ws_.ui.ProcessMessages();

  // Before the zone is cut: a page fed upside down is turned upright first. The test scan of the
  // zone dialog ("Don't OCR") shows what the search found.
  ws_.state.turnSecondPage = false;
  std::optional<std::vector<std::string>> symbolIdentifiers;
  // Without the option, symbolIdentifiers stays nothing and the name rests on the zone alone.
  if (ws_.zoneDialog.fields.readIdentifierSymbol)
    symbolIdentifiers = ReadIdentifierSymbols(ws_.state.currentImageId);
  // True only when at least one identifier symbol of this batch was found; only then does the page
  // survive an OCR error.
  const bool symbolNames = symbolIdentifiers && !symbolIdentifiers->empty();

  ws_.imaging.SetRecognitionZone(zone.left, zone.top, zone.width, zone.height);
  // The zone is cut and shown before the "Don't OCR" check, so the zone dialog's test scan still
  // shows it.
  ws_.imaging.CopyZoneToClipboard(zone.left, zone.top, zone.width, zone.height);
  ws_.clipViewer.ViewClipboard();
  ws_.clipViewer.ViewRefresh();
  if (ws_.zoneDialog.fields.skipRecognition) {
    ws_.Log().Write("scan", "First page not recognised: \"Don't OCR\" is ticked");
    // The page stays unstored, so the next page, taken as its second page, is discarded.
    return false;
  }

  ws_.imaging.PrepareRecognition();
  ws_.state.recognitionFailed = false;
  std::string recognized;
  try {
    recognized = ws_.imaging.RecognizeZone(2, OcrDataFolder(ws_.state), std::string(kRecognitionCharacters));
  } catch (const std::exception& error) {
    ws_.Log().Write("scan", std::string("Recognition failed: ") + error.what());
    // A symbol identifier names the page without its zone.
    if (!symbolNames) {
      ws_.ui.ShowMessage("OCR Failed, image skew");
      ws_.state.recognitionFailed = true;
      return false;
    }
    recognized.clear();
  }

  auto& reading = ws_.state.lastFirstPage;
  reading = {ws_.imaging.LastRecognition(), recognized, {}, "read"};
  auto read = ReadCompleteIdentifier(recognized, ws_.state.courtCaption, ws_.state.poolCaption,
                                     [this] { return ws_.imaging.RecognitionConfidence(5); });
  if (symbolIdentifiers) {
    const auto zoneRead = read;
    // DecideFirstPageName weighs the symbol identifiers against the zone read and may answer no
    // name; the log below notes this when both had one.
    auto naming = DecideFirstPageName(*symbolIdentifiers, read);
    read = naming.name;
    reading.verdict = naming.verdict;
    reading.bySymbol = naming.bySymbol;
    if (!read && zoneRead && !symbolIdentifiers->empty())
      ws_.Log().Write("scan", "Symbol and zone read differently (" + naming.verdict + "): the operator decides");
  }
  if (!read) {
    // With the symbol reader in use, the verdict from DecideFirstPageName is kept.
    if (!symbolIdentifiers) reading.verdict = "no complete identifier";
  } else if (const auto taken = TakenPageOfForm(*read)) {
    // Two forms read as one number: the second gets an error name so that neither replaces the other.
    reading.verdict = "already scanned: " + *taken;
    reading.bySymbol = false;
    read.reset();
  }
  // A taken "C P 123 1", for example, becomes the next free error name, such as "C P ERR0001 1".
  const std::string identifier = read ? *read : NextErrorIdentifier();
  reading.name = identifier;
  ws_.Log().Write("scan", "Recognised \"" + recognized + "\", confidence " +
                              std::to_string(static_cast<int>(reading.recognition.confidence)) + ", engine read \"" +
                              reading.recognition.rawText + "\"" +
                              (read ? ", read as " : " (" + reading.verdict + "), unread, named ") + identifier +
                              (read && symbolIdentifiers ? " (" + reading.verdict + ")" : ""));

  // The set follows the latest naming of each identifier: the name is inserted when a symbol gave
  // it and removed otherwise.
  if (reading.bySymbol)
    ws_.state.pagesNamedBySymbol.insert(identifier);
  else
    ws_.state.pagesNamedBySymbol.erase(identifier);

  // "C P ERR0001 1" gives the base "C P ERR0001 " and the character "1"; StoreSecondPage names its
  // page with the base plus "2".
  ws_.state.pageBase = identifier.substr(0, identifier.size() - 1);
  ws_.state.pageChar = identifier.substr(identifier.size() - 1);
  ws_.pageList.AddIdentifier(identifier);
  // The image stored is the current image set by TakeNextPage; it is discarded once its files are
  // written.
  SavePageFiles(ws_, ws_.state.currentImageId, identifier);
  ws_.imaging.DiscardImage(ws_.state.currentImageId);
  return true;
}

}  // namespace wexa
