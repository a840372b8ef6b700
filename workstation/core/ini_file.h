#pragma once
// A Windows INI settings file: sections in square brackets, one key=value line per key, section and
// key names matched regardless of letter case, every value text. Each change is written to disk at
// once, with CR LF line ends so that Windows' private-profile functions read the same file.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace wexa {

class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  // Reads the file when it exists; a file that exists but cannot be read raises IniFileError.
  explicit IniFile(std::filesystem::path path);
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  const std::filesystem::path& Path() const { return path_; }
  bool FileExists() const;

  // A value enclosed in a pair of quotes reads without them, as Windows reads it.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Changes, each written to disk before returning; a failed write raises IniFileError. A value
  // with blanks or tabs at either end, or enclosed in quotes, is written in double quotes and reads
  // back as it was; a value holding a line break or a NUL is refused with IniFileError.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void EraseSection(const std::string& section);
  // Writes the whole content now (also creating an empty file).
  void UpdateFile();

 private:
  struct Content;
  std::filesystem::path path_;
  std::unique_ptr<Content> content_;
};

}  // namespace wexa
