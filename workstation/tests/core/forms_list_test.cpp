/*
 * Tests FormsList on a page list whose pages are named "05 2231-07 <number> <page>", each with a
 * PDF and a TIFF in the scan folder. The covered operations are showing the selected page,
 * assigning a new system number to both pages of a form, deleting a form after a yes/no question,
 * and collecting or removing leftover scan files. Listed builds the list with AddStoredPage, and
 * the checks compare page list entries, sorted scan folder names, UI messages and logged viewer
 * calls.
 */
#include "core/forms_list.h"

#include <gtest/gtest.h>

#include "support/page_fixtures.h"
#include "support/test_workstation.h"

namespace wexa {
namespace {

using testing::AddStoredPage;
using testing::FileNamesIn;
using testing::TestWorkstation;
using testing::TypedNumber;
using Entries = std::vector<std::string>;

// The message expected when the typed number is already used. shortId names the page that holds
// it, for example "222 1".
std::string Already(const std::string& shortId) {
  return "05 2231-07 " + shortId + ": That page has already been scanned, perhaps you want to delete this one?";
}

struct Listed {
  explicit Listed(const Entries& identifiers) {
    t.ws.state.courtCaption = "05";
    t.ws.state.poolCaption = "2231-07";
    for (const auto& identifier : identifiers) AddStoredPage(t, "05 2231-07 " + identifier);
  }
  Entries ScanFiles() const { return FileNamesIn(t.folder.path() / "scan"); }
  std::string ScanPath(const std::string& name) const { return (t.folder.path() / "scan" / name).string(); }

  TestWorkstation t;
};

// Entries and file names of pages "05 2231-07 <short>": {"1 1", "1 2"}.
Entries EntriesOf(const Entries& shortIds) {
  Entries entries;
  // Entries carry the same leading blank as the page list shows, for example " 05 2231-07 1 1".
  for (const auto& id : shortIds) entries.push_back(" 05 2231-07 " + id);
  return entries;
}
Entries FilesOf(const Entries& shortIds) {
  Entries files;
  for (const auto& id : shortIds) {
    files.push_back("05 2231-07 " + id + ".pdf");
    files.push_back("05 2231-07 " + id + ".tif");
  }
  // Each page gives a PDF and a TIFF. The names are sorted because the scan listing is compared in
  // sorted order.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FormsListView, ShowsTheSelectedPageFromItsTiffOrElseItsPdf) {
  Listed l({"1 1", "1 2"});
  // Page 2 loses its TIFF, so showing it must fall back to its PDF.
  std::filesystem::remove(l.t.folder.path() / "scan" / "05 2231-07 1 2.tif");

  // With nothing selected, the first entry is selected and its TIFF is loaded through imaging. The
  // returned image id 1 is kept in currentImageId and shown.
  FormsList(l.t.ws).ShowSelected();  // nothing selected: the first page
  EXPECT_EQ(l.t.ws.pageList.Selection(), 0u);
  EXPECT_TRUE(l.t.log.Contains("imaging.LoadImageFile " + l.ScanPath("05 2231-07 1 1.tif") + " -> 1"));
  EXPECT_EQ(l.t.ws.state.currentImageId, 1);
  EXPECT_TRUE(l.t.log.Contains("pageViewer.ViewImage 1"));

  l.t.log.calls.clear();
  l.t.ws.pageList.Select(1);
  FormsList(l.t.ws).PageClicked();
  // The PDF is shown at page index 0, the viewer is refreshed and then brought to the front.
  EXPECT_EQ(l.t.log.calls, (Entries{"pageViewer.ViewFile " + l.ScanPath("05 2231-07 1 2.pdf") + " 0", "pageViewer.ViewRefresh",
                                    "FRONT PageViewer"}));
}

TEST(FormsListView, ReportsAMissingPdfAndDoesNothingOnAnEmptyList) {
  TestWorkstation empty;
  // An empty list makes no call and does not even create the scan folder.
  FormsList(empty.ws).ShowSelected();
  EXPECT_TRUE(empty.log.calls.empty());
  EXPECT_FALSE(empty.folder.Exists("scan"));

  Listed l({"1 1"});
  std::filesystem::remove(l.t.folder.path() / "scan" / "05 2231-07 1 1.pdf");
  FormsList(l.t.ws).ShowSelected();
  // The TIFF is still there, yet the missing PDF is reported and the viewer is not called.
  EXPECT_EQ(l.t.ui.messages, (Entries{l.ScanPath("05 2231-07 1 1.pdf") + " not available"}));
  EXPECT_TRUE(l.t.log.StartingWith("pageViewer.").empty());
}

TEST(FormsListAssignNumber, RenamesBothPagesOfAFormUnlessTheNumberIsTaken) {
  const struct {
    const char* name;
    Entries listed;
    std::size_t selected;
    TypedNumber answer;  // plain text: gcc 12 misjudges strings in constant case tables
    Entries entries;
    Entries messages;
  } cases[] = {
      {"page 1 selected", {"111 1", "111 2"}, 0, {true, "333"}, {"333 1", "333 2"}, {}},
      {"page 2 selected", {"111 1", "111 2"}, 1, {true, "333"}, {"333 1", "333 2"}, {}},
      {"form without page 2", {"111 1", "5 1"}, 0, {true, "333"}, {"333 1", "5 1"}, {}},
      {"page 2 without its page 1", {"5 1", "111 2"}, 1, {true, "333"}, {"5 1", "333 2"}, {}},
      {"unchanged number", {"111 1", "111 2"}, 0, {true, "111"}, {"111 1", "111 2"}, {}},
      {"number taken by both pages", {"111 1", "111 2", "222 1", "222 2"}, 1, {true, "222"},
       {"111 1", "111 2", "222 1", "222 2"}, {Already("222 1")}},
      {"number taken by page 1 only", {"111 1", "111 2", "222 1"}, 0, {true, "222"}, {"111 1", "111 2", "222 1"},
       {Already("222 1")}},
      {"number taken by page 2 only", {"111 1", "111 2", "222 2"}, 0, {true, "222"}, {"111 1", "111 2", "222 2"},
       {Already("222 2")}},
      {"number of page 2 taken, form without page 2", {"111 1", "222 2"}, 0, {true, "222"}, {"111 1", "222 2"},
       {Already("222 2")}},
      {"error page", {"ERR0001 1", "ERR0001 2"}, 0, {true, "444"}, {"444 1", "444 2"}, {}},
      {"dialog cancelled", {"111 1", "111 2"}, 0, {false, "333"}, {"111 1", "111 2"}, {}},
      {"number refused", {"111 1", "111 2"}, 0, {true, "0"}, {"111 1", "111 2"}, {"System number cannot be 0."}},
  };
  // Each case gets a fresh list, one selection and one queued dialog answer. Afterwards the
  // entries and the files on disk must both match the expected pages.
  for (const auto& c : cases) {
    Listed l(c.listed);
    l.t.ws.pageList.Select(c.selected);
    l.t.ui.numberDialogResults.push_back({c.answer.accepted, c.answer.number});
    FormsList(l.t.ws).AssignNumber();
    EXPECT_EQ(l.t.ws.pageList.Entries(), EntriesOf(c.entries)) << c.name;
    EXPECT_EQ(l.ScanFiles(), FilesOf(c.entries)) << c.name;
    EXPECT_EQ(l.t.ui.messages, c.messages) << c.name;
  }
}

TEST(FormsListAssignNumber, RefusesANumberWhosePdfLiesUnlistedInTheScanFolder) {
  Listed l({"111 1", "111 2"});
  // An unlisted PDF with the new number counts as taken, and neither that file nor the form's own
  // files are touched.
  l.t.folder.Write("scan/05 2231-07 222 1.pdf", "PDF of another form");
  l.t.ws.pageList.Select(0);
  l.t.ui.numberDialogResults.push_back({true, "222"});
  FormsList(l.t.ws).AssignNumber();
  EXPECT_EQ(l.t.ui.messages, Entries{Already("222 1")});
  EXPECT_EQ(l.t.ws.pageList.Entries(), EntriesOf({"111 1", "111 2"}));
  EXPECT_EQ(l.t.folder.Read("scan/05 2231-07 222 1.pdf"), "PDF of another form");
  EXPECT_EQ(l.t.folder.Read("scan/05 2231-07 111 2.pdf"), "PDF 05 2231-07 111 2");
}

TEST(FormsListAssignNumber, OffersTheCurrentNumberAndMovesThePagesFiles) {
  Listed l({"111 1", "111 2", "ERR0002 1"});
  l.t.ws.pageList.Select(1);
  l.t.ui.numberDialogResults.push_back({true, "333"});
  FormsList(l.t.ws).AssignNumber();
  EXPECT_TRUE(l.t.log.Contains("ASSIGN-NUMBER 05 2231-07 [111]"));
  EXPECT_EQ(l.t.folder.Read("scan/05 2231-07 333 1.pdf"), "PDF 05 2231-07 111 1");
  EXPECT_EQ(l.t.folder.Read("scan/05 2231-07 333 2.tif"), "TIFF 05 2231-07 111 2");
  // The viewer lets go of the shown file before each rename.
  EXPECT_EQ(l.t.log.StartingWith("pageViewer.ViewClear").size(), 2u);

  l.t.ws.pageList.Select(2);
  FormsList(l.t.ws).AssignNumber();
  EXPECT_TRUE(l.t.log.Contains("ASSIGN-NUMBER 05 2231-07 []")) << "an error number is not offered";
}

TEST(FormsListAssignNumber, WithoutSelectionAsksNothing) {
  Listed l({"111 1"});
  // Without a selection neither a dialog nor any other logged call happens.
  FormsList(l.t.ws).AssignNumber();
  EXPECT_TRUE(l.t.log.calls.empty());
}

TEST(FormsListDelete, RemovesBothPagesAndShowsTheEntryThatTookThePlace) {
  const struct {
    std::size_t selected;
    Entries remaining;
    std::optional<std::size_t> shown;
  } cases[] = {
      {0, {"B 1", "B 2", "C 1", "C 2"}, 0}, {1, {"B 1", "B 2", "C 1", "C 2"}, 0},
      {2, {"A 1", "A 2", "C 1", "C 2"}, 2}, {3, {"A 1", "A 2", "C 1", "C 2"}, 3},
      {4, {"A 1", "A 2", "B 1", "B 2"}, 3}, {5, {"A 1", "A 2", "B 1", "B 2"}, 3},
  };
  for (const auto& c : cases) {
    Listed l({"A 1", "A 2", "B 1", "B 2", "C 1", "C 2"});
    l.t.ws.pageList.Select(c.selected);
    const auto identifier = l.t.ws.pageList.IdentifierAt(c.selected);
    FormsList(l.t.ws).DeleteSelected();

    // Exactly one question is asked, and it names the selected page's identifier.
    EXPECT_EQ(l.t.ui.questions, (Entries{"Are you sure you want to delete " + identifier + "?"})) << c.selected;
    EXPECT_EQ(l.t.ws.pageList.Entries(), EntriesOf(c.remaining)) << c.selected;
    EXPECT_EQ(l.t.ws.pageList.Selection(), c.shown) << c.selected;
    // The PDFs go, the TIFFs stay until the scan folder is emptied.
    auto files = FilesOf(c.remaining);
    // Dropping the final page digit leaves the form prefix, for example "05 2231-07 B ", to which
    // both TIFF names are added back.
    const auto deletedForm = identifier.substr(0, identifier.size() - 1);
    files.push_back(deletedForm + "1.tif");
    files.push_back(deletedForm + "2.tif");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(l.ScanFiles(), files) << c.selected;
  }
}

TEST(FormsListDelete, RunsOnlyOnAnExplicitYes) {
  // No and Closed both leave the pages and files as they were. The other delete tests queue no
  // answer and still delete.
  for (const Answer answer : {Answer::No, Answer::Closed}) {
    Listed l({"A 1", "A 2"});
    l.t.ws.pageList.Select(0);
    l.t.ui.yesNoAnswers.push_back(answer);
    FormsList(l.t.ws).DeleteSelected();
    EXPECT_EQ(l.t.ws.pageList.Count(), 2u);
    EXPECT_EQ(l.ScanFiles(), FilesOf({"A 1", "A 2"}));
  }
  Listed unselected({"A 1"});
  FormsList(unselected.t.ws).DeleteSelected();
  EXPECT_TRUE(unselected.t.ui.questions.empty());
}

TEST(FormsListDelete, DeletingTheLastFormClearsTheViewer) {
  // "A 2" is the only entry. Deleting it empties the list, and the viewer clear is the last logged
  // call.
  Listed l({"A 2"});
  l.t.ws.pageList.Select(0);
  FormsList(l.t.ws).DeleteSelected();
  EXPECT_TRUE(l.t.ws.pageList.Empty());
  EXPECT_EQ(l.t.log.calls.back(), "pageViewer.ViewClear");
}

TEST(FormsListFiles, ListsLeftoverPdfsAndEmptiesTheScanFolder) {
  TestWorkstation t;
  // A workstation without a scan folder has nothing to list.
  EXPECT_FALSE(FormsList(t.ws).CheckForFiles()) << "no scan folder yet";

  // Only PDFs are listed, ".PDF" included, and they come out sorted: form 3, which has only a
  // TIFF, stays out. notes.txt and the TextFiles subfolder are ignored.
  for (const char* name : {"05 2231-07 2 1.pdf", "05 2231-07 1 1.PDF", "05 2231-07 1 1.tif", "05 2231-07 3 1.tif",
                           "notes.txt", "TextFiles/BATCH7.txt"}) {
    t.folder.Write(std::filesystem::path("scan") / name, "x");
  }
  EXPECT_TRUE(FormsList(t.ws).CheckForFiles());
  EXPECT_EQ(t.ws.pageList.Entries(), (Entries{" 05 2231-07 1 1", " 05 2231-07 2 1"}));

  // PDFs and TIFFs are removed, while notes.txt and the file in TextFiles stay.
  FormsList(t.ws).CleanImages();
  EXPECT_EQ(FileNamesIn(t.folder.path() / "scan"), (Entries{"notes.txt"}));
  EXPECT_TRUE(t.folder.Exists("scan/TextFiles/BATCH7.txt"));
}

}  // namespace
}  // namespace wexa
