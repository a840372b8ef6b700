/*
 * Turns one PictureReport into output: a text line per symbol, a one-line JSON object, or a
 * message for the error stream. Text and JSON share EscapeWith, which differs between them only in
 * its hex prefix, and both name the picture through PictureName. The JSON status word comes from
 * StatusWord, so a failed report reads error even when it holds symbols.
 */
#include "picture_report.h"

#include <cstdio>

namespace dmread {

namespace {

std::string HexByte(unsigned char c, const char* prefix) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%s%02x", prefix, c);
  return buffer;
}

std::string PictureName(const PictureReport& report) {
  // The page suffix appears only for several pages: page 2 of a three-page TIFF reads "scan.tif
  // page 2", while a one-page file reads just "scan.tif".
  if (report.pageCount > 1) return report.file + " page " + std::to_string(report.page);
  return report.file;
}

const char* StatusWord(const PictureReport& report) {
  if (report.failed()) return "error";
  return report.outcome.symbols.empty() ? "none" : "found";
}

// Printable ASCII stays, backslash and quote get a backslash, every other byte is hex-escaped.
std::string EscapeWith(std::string_view bytes, const char* hexPrefix) {
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // These are tested before the printable range because both characters lie inside 0x20..0x7E
    // and would otherwise pass through unescaped.
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      out += HexByte(c, hexPrefix);
    }
  }
  return out;
}

// What the symbol says about itself, each where it applies, before the text: GS1 or AIM data,
// the first ECI designator, the Structured Append part, a reader programming symbol, a mirrored one.
std::string SymbolMarks(const FoundSymbol& s) {
  std::string out;
  if (s.gs1) out += " gs1";
  if (s.aim) out += " aim";
  if (s.eci) out += " eci " + std::to_string(*s.eci);
  if (s.append) {
    out += " append " + std::to_string(s.append->position) + "/" + std::to_string(s.append->total) + " file " +
           std::to_string(s.append->fileId);
  }
  if (s.readerProgramming) out += " reader-programming";
  if (s.mirrored) out += " mirrored";
  return out;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) { return EscapeWith(bytes, "\\x"); }

std::string JsonString(std::string_view bytes) {
  std::string out(1, '"');
  out += EscapeWith(bytes, "\\u00");
  out += '"';
  return out;
}

std::string FormatText(const PictureReport& report) {
  const std::string name = PictureName(report);
  // An empty symbol list yields one line; otherwise each symbol gets its own line, each repeating
  // the picture name.
  if (report.outcome.symbols.empty()) return name + ": no symbol found\n";
  std::string out;
  for (const FoundSymbol& s : report.outcome.symbols) {
    out += name + ": " + std::to_string(s.rows) + "x" + std::to_string(s.columns) + " pass " +
           std::to_string(s.pass) + " corners";
    for (const Corner& c : s.corners) out += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    out += SymbolMarks(s);
    out += " \"" + EscapeBytes(s.text) + "\"\n";
  }
  return out;
}

std::string FormatJson(const PictureReport& report) {
  std::string out = "{\"file\":" + JsonString(report.file);
  // Page 0, a file that yielded no picture, prints as null.
  out += ",\"page\":" + (report.page > 0 ? std::to_string(report.page) : std::string("null"));
  out += ",\"status\":\"" + std::string(StatusWord(report)) + "\"";
  if (report.failed()) {
    // A failed picture of a readable file still reports its scan status; a file that fails before
    // any page gives only the error.
    if (report.page > 0) out += ",\"code\":" + std::to_string(report.outcome.status);
    out += ",\"error\":" + JsonString(report.error);
  } else {
    out += ",\"code\":" + std::to_string(report.outcome.status);
  }
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.6f", report.outcome.elapsed);
  out += ",\"elapsed\":" + std::string(elapsed) + ",\"symbols\":[";
  bool first = true;
  for (const FoundSymbol& s : report.outcome.symbols) {
    if (!first) out += ",";
    first = false;
    out += "{\"text\":";
    out += JsonString(s.text);
    out += ",\"rows\":" + std::to_string(s.rows) +
           ",\"columns\":" + std::to_string(s.columns) + ",\"corners\":[";
    for (std::size_t i = 0; i < s.corners.size(); ++i) {
      if (i > 0) out += ",";
      char corner[32];
      std::snprintf(corner, sizeof corner, "[%d,%d]", s.corners[i].x, s.corners[i].y);
      out += corner;
    }
    out += "],\"pass\":" + std::to_string(s.pass);
    // The length counts the bytes of the decoded text.
    out += ",\"length\":" + std::to_string(s.text.size());
    out += ",\"symbologyIdentifier\":" + JsonString(s.identifier);
    // Flags and optional fields appear only when set, so a missing key means false or absent.
    if (s.gs1) out += ",\"gs1\":true";
    if (s.aim) out += ",\"aim\":true";
    if (s.eci) out += ",\"eci\":" + std::to_string(*s.eci);
    if (s.append) {
      out += ",\"structuredAppend\":{\"position\":" + std::to_string(s.append->position) +
             ",\"total\":" + std::to_string(s.append->total) + ",\"fileId\":" + std::to_string(s.append->fileId) + "}";
    }
    if (s.readerProgramming) out += ",\"readerProgramming\":true";
    if (s.mirrored) out += ",\"mirrored\":true";
    out += "}";
  }
  // Closes the symbols array and the object; the newline keeps one record per line.
  return out + "]}\n";
}

std::string FormatError(const PictureReport& report) {
  return "dmread: " + PictureName(report) + ": " + report.error + "\n";
}

}  // namespace dmread
