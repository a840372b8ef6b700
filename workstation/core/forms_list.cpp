/*
 * Keeps the page list and the scan folder's page files in step, building each PDF and TIFF path
 * from the entry's identifier. Viewing works on pageList's selection: RenamePage, and a deletion
 * that leaves pages, end by showing the selection through ShowSelected. Renames log each file
 * error and go on. Deletions and emptying the folder ignore file errors, and the list changes
 * regardless.
 */
#include "core/forms_list.h"

#include <system_error>
#include <tuple>

#include "core/number_dialog.h"
#include "core/page_files.h"
#include "core/text.h"

namespace wexa {

void FormsList::ShowSelected() {
  if (ws_.pageList.Empty()) return;
  if (!ws_.pageList.Selection()) ws_.pageList.Select(0);
  std::filesystem::create_directories(ScanFolder(ws_.state));

  const auto identifier = ws_.pageList.IdentifierAt(*ws_.pageList.Selection());
  const auto pdf = PageFilePath(ws_.state, identifier, ".pdf");
  const auto tif = PageFilePath(ws_.state, identifier, ".tif");
  // A page counts as available only with its PDF; a TIFF alone is not shown.
  if (!std::filesystem::exists(pdf)) {
    ws_.ui.ShowMessage(pdf.string() + " not available");
    return;
  }
  if (std::filesystem::exists(tif)) {
    ws_.state.currentImageId = ws_.imaging.LoadImageFile(tif);
    ws_.pageViewer.ViewImage(ws_.state.currentImageId);
    ws_.pageViewer.ViewRefresh();
  } else {
    ws_.pageViewer.ViewFile(pdf, 0);
    ws_.pageViewer.ViewRefresh();
    ws_.ui.BringToFront(Window::PageViewer);
  }
}

void FormsList::RenamePage(std::size_t index, const std::string& oldIdentifier, const std::string& newIdentifier) {
  // The viewer holds the shown file open.
  ws_.pageViewer.ViewClear();
  for (const char* extension : {".pdf", ".tif"}) {
    std::error_code error;  // a failed rename shows later as the page's missing PDF
    std::filesystem::rename(PageFilePath(ws_.state, oldIdentifier, extension),
                            PageFilePath(ws_.state, newIdentifier, extension), error);
    if (error) ws_.Log().Write("list", "Renaming " + oldIdentifier + extension + " failed: " + error.message());
  }
  ws_.Log().Write("list", "Renamed " + oldIdentifier + " to " + newIdentifier);
  ws_.pageList.Replace(index, PageList::EntryFor(newIdentifier));
  ShowSelected();
}

void FormsList::AssignNumber() {
  if (!ws_.pageList.Selection()) return;
  std::optional<std::size_t> page1 = ws_.pageList.Selection();
  std::string identifier = ws_.pageList.IdentifierAt(*page1);
  const auto& court = ws_.state.courtCaption;
  const auto& pool = ws_.state.poolCaption;

  // Identifiers have a 2-character court and a 7-character pool code: position 11 is the blank
  // before the number, and the page character and its blank end the identifier.
  const std::string prefix = CopyText(identifier, 1, static_cast<long>(court.size() + pool.size() + 1));
  // For "AB 1234567 42 1" (15 characters) the prefix is "AB 1234567". Three characters from
  // position 11 give " 42", which the blank removal below turns into "42".
  std::string oldNumber = CopyText(identifier, 11, static_cast<long>(identifier.size()) - 12);
  if (!oldNumber.empty() && oldNumber.front() == ' ') oldNumber.erase(0, 1);
  const auto entryOf = [](const std::string& formPrefix, const std::string& number, char page) {
    return " " + formPrefix + " " + number + " " + page;
  };

  // From a selected page 2 the work moves to its page 1 when the list has one, and page1 names
  // that entry from here on.
  if (!identifier.empty() && identifier.back() == '2') {
    page1 = ws_.pageList.IndexOf(entryOf(prefix, oldNumber, '1'));
    if (page1) {
      ws_.pageList.Select(page1);
      identifier = ws_.pageList.IdentifierAt(*page1);
    }
  }

  const auto answer = ws_.ui.ShowAssignNumber(prefix, EditableSystemNumber(oldNumber));
  if (!answer.accepted) return;
  if (const auto problem = SystemNumberProblem(answer.systemNumber)) {
    ws_.ui.ShowMessage(*problem);
    return;
  }
  const std::string& newPrefix = prefix;
  const std::string& newNumber = answer.systemNumber;

  const auto page2 = ws_.pageList.IndexOf(entryOf(prefix, oldNumber, '2'));
  const auto target1 = ws_.pageList.IndexOf(entryOf(newPrefix, newNumber, '1'));
  const auto target2 = ws_.pageList.IndexOf(entryOf(newPrefix, newNumber, '2'));
  // Renaming onto another form's page would replace its files: the whole form keeps its number.
  const auto takenByOther = [this](const std::optional<std::size_t>& own, const std::optional<std::size_t>& target,
                                   const std::string& name) {
    // A target already in the list is taken unless it is this page's own entry. A target not in
    // the list is checked with PageNameTaken only when the form has that page.
    if (target) return target != own;
    return own.has_value() && PageNameTaken(ws_, name);
  };
  // Both pages are checked before either is renamed, so a refusal leaves the form unchanged.
  for (const auto& [own, target, page] : {std::tuple{page1, target1, '1'}, std::tuple{page2, target2, '2'}}) {
    const auto name = newPrefix + " " + newNumber + " " + page;
    if (takenByOther(own, target, name)) {
      ws_.ui.ShowMessage(name + ": " + kAlreadyScanned);
      return;
    }
  }

  // When the number is unchanged, each target is the page's own entry and nothing is renamed. A
  // missing page 2 with a free target makes both sides empty, and it is skipped.
  if (target1 != page1) RenamePage(*page1, identifier, newPrefix + " " + newNumber + " 1");
  // Selecting page 2 before its rename makes RenamePage's ShowSelected show it under its new name.
  ws_.pageList.Select(page2);
  if (target2 != page2) RenamePage(*page2, ws_.pageList.IdentifierAt(*page2), newPrefix + " " + newNumber + " 2");
}

void FormsList::DeleteSelected() {
  const auto selected = ws_.pageList.Selection();
  if (!selected) return;
  const std::size_t position = *selected;
  const auto identifier = ws_.pageList.IdentifierAt(position);
  if (ws_.ui.AskYesNo("Are you sure you want to delete " + identifier + "?") != Answer::Yes) return;

  std::error_code ignored;
  std::filesystem::remove(PageFilePath(ws_.state, identifier, ".pdf"), ignored);
  ws_.pageList.RemoveAt(position);
  ws_.Log().Write("list", "Deleted " + identifier);

  // The form's other page goes with it. Its TIFF, like this page's, stays until the folder is emptied.
  const std::string other =
      identifier.empty() ? std::string() : identifier.substr(0, identifier.size() - 1) + (identifier.back() == '1' ? "2" : "1");
  // other differs from identifier only in its last character: "...1" pairs with "...2", and any
  // other ending with "...1".
  if (const auto otherIndex = ws_.pageList.IndexOf(PageList::EntryFor(other))) {
    ws_.pageList.Select(otherIndex);
    std::filesystem::remove(PageFilePath(ws_.state, other, ".pdf"), ignored);
    ws_.pageList.RemoveAt(*otherIndex);
    ws_.Log().Write("list", "Deleted " + other);
  }

  if (ws_.pageList.Empty()) {
    ws_.pageViewer.ViewClear();
    return;
  }
  const std::size_t count = ws_.pageList.Count();
  // Deleting position 5 of a list now holding 4 selects position 3. Deleting position 0 or 1
  // clears the selection, and ShowSelected then selects the first entry.
  if (position > 1) {
    ws_.pageList.Select(position < count - 1 ? position : count - 1);
  } else {
    ws_.pageList.Select(std::nullopt);
  }
  ShowSelected();
}

bool FormsList::CheckForFiles() {
  bool found = false;
  for (const auto& name : FileNamesEndingWith(ScanFolder(ws_.state), ".pdf")) {
    // Entries are appended to the list as it stands; it is not emptied first.
    ws_.pageList.Append(PageList::EntryFor(IdentifierOfFileName(name)));
    found = true;
  }
  return found;
}

void FormsList::CleanImages() {
  const auto folder = ScanFolder(ws_.state);
  std::vector<std::string> doomed = FileNamesEndingWith(folder, ".pdf");
  const auto tiffs = FileNamesEndingWith(folder, ".tif");
  doomed.insert(doomed.end(), tiffs.begin(), tiffs.end());
  for (const auto& name : doomed) {
    std::error_code ignored;
    std::filesystem::remove(folder / name, ignored);
  }
  // The count is of the names found; removal errors are ignored.
  if (!doomed.empty()) ws_.Log().Write("list", "Scan folder emptied: " + std::to_string(doomed.size()) + " files deleted");
}

}  // namespace wexa
