#include "core/ini_file.h"

#include "core/durable_file.h"

// Plain 8-bit text as Windows' private-profile functions read it: no character conversion. Debian's
// header compiles the implementation only on request; this is the one file that includes it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace wexa {

struct IniFile::Content {
  CSimpleIniA ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
};

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IniFileError("Cannot open the settings file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw IniFileError("Cannot read the settings file " + path.string());
  return text.str();
}

// The library writes bare line feeds on this platform; Windows tools expect CR LF.
std::string WithCrLf(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line opening with "[" but without its "]" is no section header: Windows' functions read on in
// the section before it. The parsing library instead would take that line and the next one together
// as a section name, which the next save writes out as two broken lines, losing the keys under it.
// Such a line becomes a comment, kept in the file.
std::string WithBrokenSectionLinesAsComments(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  // A UTF-8 byte-order mark before the first line is skipped by the library, so it is here.
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  result.append(text, 0, start);
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = start;
    while (first < end && IsBlank(text[first])) ++first;
    if (first < end && text[first] == '[' && text.find(']', first) >= end) result += ';';
    const std::size_t next = text.find_first_not_of("\r\n", end);
    result.append(text, start, (next == std::string::npos ? text.size() : next) - start);
    start = next == std::string::npos ? text.size() : next;
  }
  return result;
}

bool IsQuoted(const std::string& text) {
  return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

// Windows' private-profile functions and this file's reader drop the blanks and tabs around a value
// and one pair of quotes enclosing it. A value that would lose something that way is written in
// double quotes, which both readers take off again.
std::string StoredForm(const std::string& value) {
  const bool needsQuotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value));
  return needsQuotes ? '"' + value + '"' : value;
}

std::string ValueOf(std::string stored) {
  if (IsQuoted(stored)) stored = stored.substr(1, stored.size() - 2);
  return stored;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)), content_(std::make_unique<Content>()) {
  content_->ini.SetSpaces(false);  // "key=value", as Windows writes it
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return;
  if (!std::filesystem::is_regular_file(path_, error)) throw IniFileError("The settings file " + path_.string() + " is not a file");
  const auto text = WithBrokenSectionLinesAsComments(ReadWholeFile(path_));
  if (content_->ini.LoadData(text.data(), text.size()) < 0) {
    throw IniFileError("Cannot read the settings file " + path_.string());
  }
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::FileExists() const {
  std::error_code error;
  return std::filesystem::is_regular_file(path_, error);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const char* stored = content_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  return stored == nullptr ? defaultValue : ValueOf(stored);
}

bool IniFile::SectionExists(const std::string& section) const {
  return content_->ini.GetSection(section.c_str()) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return content_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // One line per key: a line break or a NUL would cut the value or start a line of its own.
  if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    throw IniFileError("Cannot set " + section + "/" + key + " in " + path_.string() +
                       ": a settings value cannot hold a line break or a NUL character");
  }
  if (content_->ini.SetValue(section.c_str(), key.c_str(), StoredForm(value).c_str()) < 0) {
    throw IniFileError("Cannot set " + section + "/" + key + " in " + path_.string());
  }
  UpdateFile();
}

void IniFile::EraseSection(const std::string& section) {
  if (content_->ini.Delete(section.c_str(), nullptr)) UpdateFile();
}

void IniFile::UpdateFile() {
  std::string text;
  if (content_->ini.Save(text) < 0) throw IniFileError("Cannot write the settings file " + path_.string());
  text = WithCrLf(text);
  // A file starting with the byte-order mark's bytes (the start of a first key's name) would lose
  // them on the next load, which skips a mark there: one is written before them.
  if (text.starts_with(kByteOrderMark)) text.insert(0, kByteOrderMark);

  // Written beside the file and renamed over it, so that a failed write never leaves half a file.
  auto temporary = path_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw IniFileError("Cannot write the settings file " + path_.string());
    out << text;
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw IniFileError("Cannot write the settings file " + path_.string());
    }
  }
  // On the disk before it replaces the old file, and the rename itself after: settings that were
  // reported written survive a power cut.
  try {
    SyncFile(temporary);
  } catch (const std::system_error& failure) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw IniFileError("Cannot write the settings file " + path_.string() + ": " + failure.what());
  }
  std::error_code error;
  std::filesystem::rename(temporary, path_, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw IniFileError("Cannot write the settings file " + path_.string());
  }
  try {
    SyncFolder(path_.has_parent_path() ? path_.parent_path() : std::filesystem::path("."));
  } catch (const std::system_error& failure) {
    throw IniFileError("Cannot write the settings file " + path_.string() + ": " + failure.what());
  }
}

}  // namespace wexa
