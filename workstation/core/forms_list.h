#pragma once
// The scanned forms list `pageList`: viewing a page, giving a form another system number, deleting a form,
// listing pages left from an earlier run and emptying the scan folder. The two pages of a form
// ("... 1" and "... 2") are handled together.

#include "core/workstation.h"

namespace wexa {

class FormsList {
 public:
  static constexpr const char* kAlreadyScanned =
      "That page has already been scanned, perhaps you want to delete this one?";

  explicit FormsList(Workstation& ws) : ws_(ws) {}

  // Views the selected page (the first when none is selected): its TIFF when there is one, otherwise
  // its PDF; "<path> not available" when the PDF is missing.
  void ShowSelected();
  void PageClicked() { ShowSelected(); }

  // "Assign Number": gives the selected form (both pages) the number typed in the dialog.
  void AssignNumber();
  // "Delete": deletes the selected form's PDFs and entries, after an explicit Yes.
  void DeleteSelected();

  // Lists every PDF of the scan folder; true when there was at least one.
  bool CheckForFiles();
  // Deletes every PDF, then every TIFF, of the scan folder; failures are ignored.
  void CleanImages();

 private:
  // Renames a page's PDF and TIFF to newIdentifier and puts its entry at index.
  void RenamePage(std::size_t index, const std::string& oldIdentifier, const std::string& newIdentifier);

  Workstation& ws_;
};

}  // namespace wexa
