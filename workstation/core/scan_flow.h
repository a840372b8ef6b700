#pragma once
// Free scanning ("Scan forms"): the feeder's pages are taken one by one, each first page is named by
// the identifier read from its recognition zone (or an error name), each second page after its first,
// and both are stored as TIFF and PDF in the scan folder and listed in `pageList`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/workstation.h"

namespace wexa {

class ScanFlow {
 public:
  static constexpr int kPageLimit = 300;
  static constexpr std::string_view kRecognitionCharacters = "0,1,2,3,4,5,6,7,8,9,A,B,-";
  static constexpr std::string_view kSecondPageSkipped =
      "The second page was not saved because its first page was not saved. Scan the form again.";

  explicit ScanFlow(Workstation& ws) : ws_(ws) {}

  // One free scan run (the "Scan forms" button, and the zone dialog's test scan).
  void ScanForms();

  // `closeTimer`, enabled when a run found no scanner online: it fires once, 1000 ms later, and closes
  // the main window through its usual close (and its question when pages are listed).
  void CloseAfterOffline();

  // The first-page step on the current image: shows the zone clip, recognises, names, stores and
  // lists the page. True when the page was stored; false with "Don't OCR" ticked or after a
  // recognition error (which sets the recognition-failed flag).
  bool StoreFirstPage();

  // The name of an unread first page: court, pool, "ERR" and the error number in at least four digits
  // (more from the 10000th on, so that every error page of a run keeps a name of its own), page "1".
  static std::string ErrorIdentifier(std::string_view court, std::string_view pool, int errorNumber);

 private:
  void StoreSecondPage(int imageId, bool firstPageStored);
  // Page 1 or page 2 of the form whose first page is firstPage, when either name is taken already.
  std::optional<std::string> TakenPageOfForm(const std::string& firstPage) const;
  // The next error name whose form has no page listed or stored yet.
  std::string NextErrorIdentifier();
  // With "Read identifier symbol": searches the current image for symbols, turns it upright when
  // its symbols stand upside down, and answers the symbol identifiers of this batch. Nothing when
  // the reader is missing (the operator is told once a program run; OCR goes on alone).
  std::optional<std::vector<std::string>> ReadIdentifierSymbols(int imageId);

  Workstation& ws_;
};

}  // namespace wexa
