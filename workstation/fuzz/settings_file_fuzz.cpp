// A settings file of any bytes: loaded, saved unchanged, one value changed (and saved), loaded
// again. Nothing may be lost or changed but the value that was changed, and that value must read
// back exactly as written, or the change must be refused and the file left as it was.
//
// Input: byte 0 picks the section and key written (names the workstation uses), the bytes up to
// the first 0x00 after it are the value written, the rest is the file.

// The same reading the settings file uses (see core/ini_file.cpp), for listing every name.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "run_folder.h"

namespace {

namespace fs = std::filesystem;

const std::pair<const char*, const char*> kKeys[] = {
    {"FTP", "SERVER"},     {"FTP", "Password"},       {"FTPTEST", "UserName"}, {"UPLOAD", "DATETIME"},
    {"Zone 1", "Left"},    {"FTPCLIENT", "Timeout"},  {"ftp", "server"},       {"SETTINGS", "Court"}};

const fs::path& File() {
  static const fs::path file = wexa::fuzz::RunFolder("wexa-fuzz-ini") / "Settings.ini";
  return file;
}

bool SameName(const std::string& a, const char* b) {
  return std::equal(a.begin(), a.end(), b, b + std::strlen(b),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                std::tolower(static_cast<unsigned char>(y)); });
}

// Every section and key the file holds, as the settings file reads it.
std::vector<std::pair<std::string, std::string>> Names(const std::string& text) {
  CSimpleIniA ini(false, false, false);
  std::vector<std::pair<std::string, std::string>> names;
  if (ini.LoadData(text.data(), text.size()) < 0) return names;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) names.emplace_back(section.pItem, key.pItem);
  }
  return names;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto& [section, key] = kKeys[data[0] % std::size(kKeys)];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t end = rest.find('\0');
  const std::string value = rest.substr(0, end);
  const std::string text = end == std::string::npos ? std::string() : rest.substr(end + 1);
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out << text;
  }

  wexa::IniFile loaded(File());
  // Every name of the file as given and as the settings file writes it back unchanged.
  loaded.UpdateFile();
  auto names = Names(text);
  for (auto& name : Names(Read(File()))) names.push_back(std::move(name));
  std::vector<std::string> before;
  for (const auto& [s, k] : names) before.push_back(loaded.ReadString(s, k, "\x01missing"));

  bool written = true;
  const std::string fileBefore = Read(File());
  try {
    loaded.WriteString(section, key, value);
  } catch (const wexa::IniFileError&) {
    written = false;
    if (Read(File()) != fileBefore) std::abort();  // a refused change leaves the file alone
  }

  const wexa::IniFile again(File());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& [s, k] = names[i];
    if (written && SameName(s, section) && SameName(k, key)) continue;
    if (again.ReadString(s, k, "\x01missing") != before[i]) std::abort();
  }
  if (written && again.ReadString(section, key, "\x01missing") != value) std::abort();
  return 0;
}
