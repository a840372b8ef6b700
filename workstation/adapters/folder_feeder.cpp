/*
 * Feeds pages from a folder as if from a scanner. OpenScanner checks the folder and sets the open
 * flag that AcquirePage requires. Each AcquirePage picks the picture file whose name sorts first,
 * reads it, moves it into the fed subfolder and hands the page to the tray, returning the tray's
 * id. It returns 0 when no page file is waiting.
 */
#include "folder_feeder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "page_file_reader.h"

namespace wexa::adapters {

FolderFeeder::FolderFeeder(std::filesystem::path folder, ScannedPageTray& tray)
    : folder_(std::move(folder)), tray_(tray) {}

void FolderFeeder::PrepareScanner() {
  open_ = false;
}

void FolderFeeder::OpenScanner() {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec))
    throw std::runtime_error("Feeder folder not found: " + folder_.string());
  open_ = true;
}

void FolderFeeder::SetScanResolution(int dotsPerInch) {
  if (dotsPerInch <= 0) throw std::invalid_argument("Invalid scan resolution " + std::to_string(dotsPerInch));
  settings_.dpi = dotsPerInch;
}

int FolderFeeder::AcquirePage(int) {
  if (!open_) throw std::logic_error("Scanner not open");
  // The folder is looked at again for every sheet: pages dropped in during a run are fed too.
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    if (entry.is_regular_file() && IsPageFileName(entry.path())) pages.push_back(entry.path());
  if (pages.empty()) return 0;
  // Names compare character by character, so "page10.tif" comes before "page2.tif": numbers in
  // names need padding to keep scan order.
  const auto next = *std::min_element(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });

  // Read before the move, so an unreadable file throws here and stays in the folder.
  BilevelPage page = ReadPageFile(next);
  if (page.dpi <= 0) page.dpi = settings_.dpi;
  std::filesystem::create_directories(folder_ / kFedFolder);
  std::filesystem::rename(next, folder_ / kFedFolder / next.filename());
  return tray_.Put(std::move(page));
}

void FolderFeeder::CloseScanner() { open_ = false; }

void FolderFeeder::ChooseScanner(int) {}

}  // namespace wexa::adapters
