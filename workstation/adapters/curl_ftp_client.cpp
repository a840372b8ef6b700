#include "curl_ftp_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace wexa::adapters {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Replies and listings libcurl would otherwise print on stdout.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void checkRemoteName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\r\n", 0) != std::string::npos || name.find('\0') != std::string::npos)
    throw CurlFtpError("Invalid remote file name: \"" + name + "\"", CURLE_OK, 0);
}

std::string escapeSegment(CURL* curl, const std::string& segment) {
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size())), curl_free);
  return escaped ? std::string(escaped.get()) : segment;
}

std::string joinFolders(const std::string& current, const std::string& path) {
  if (path.starts_with('/') || current.empty()) return path;
  return current.ends_with('/') ? current + path : current + "/" + path;
}

}  // namespace

CurlFtpClient::CurlFtpClient(FtpClientSettings settings) : settings_(settings) { initCurlOnce(); }

CurlFtpClient::~CurlFtpClient() { Disconnect(); }

std::string CurlFtpClient::urlFor(const std::string& folder, const std::string& file) const {
  const bool ipv6Literal = host_.find(':') != std::string::npos;
  std::string url = "ftp://" + (ipv6Literal ? "[" + host_ + "]" : host_) + ":" + std::to_string(settings_.port) + "/";
  // A leading %2F makes libcurl send the folder as one absolute CWD argument.
  std::string segments;
  std::size_t start = 0;
  while (start < folder.size()) {
    auto end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start) segments += (segments.empty() ? "" : "/") + escapeSegment(curl_, folder.substr(start, end - start));
    start = end + 1;
  }
  if (folder.starts_with('/')) url += "%2F";
  if (!segments.empty() || folder.starts_with('/')) url += segments + "/";
  return url + escapeSegment(curl_, file);
}

void CurlFtpClient::perform(CURL* curl, const std::string& step) {
  errorBuffer_[0] = '\0';
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) return;
  long reply = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  // The error buffer is not used: in active mode it can hold a harmless address message from
  // earlier in the transfer that would hide the real cause.
  std::string what = step + " failed: " + curl_easy_strerror(code);
  if (reply > 0) what += " (server reply " + std::to_string(reply) + ")";
  throw CurlFtpError(what, code, reply);
}

CURL* CurlFtpClient::requireConnection(const char* step) {
  if (!curl_) throw CurlFtpError(std::string(step) + " failed: not connected", CURLE_OK, 0);
  curl_easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl_, CURLOPT_READDATA, nullptr);
  return curl_;
}

void CurlFtpClient::Connect(const std::string& host, const std::string& user, const std::string& password) {
  Disconnect();
  if (host.empty() || host.find_first_of("/\r\n@") != std::string::npos)
    throw CurlFtpError("Invalid FTP server name: \"" + host + "\"", CURLE_URL_MALFORMAT, 0);
  curl_ = curl_easy_init();
  if (!curl_) throw CurlFtpError("Connect failed: libcurl could not start", CURLE_FAILED_INIT, 0);
  host_ = host;
  user_ = user;
  password_ = password;
  directory_.clear();

  CURL* c = curl_;
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_APPEND, 0L);
  if (settings_.activeMode) {
    // "-" listens on the address of the control connection; without EPRT libcurl sends PORT.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
  }
  requireConnection("Connect");
  curl_easy_setopt(c, CURLOPT_URL, urlFor("", "").c_str());
  try {
    perform(c, "Connect to " + host_);
  } catch (...) {
    Disconnect();
    throw;
  }
}

bool CurlFtpClient::IsConnected() {
  if (!curl_) return false;
  CURL* c = requireConnection("Connection check");
  curl_slist noop{const_cast<char*>("NOOP"), nullptr};
  curl_easy_setopt(c, CURLOPT_QUOTE, &noop);
  curl_easy_setopt(c, CURLOPT_URL, urlFor(directory_, "").c_str());
  const bool alive = curl_easy_perform(c) == CURLE_OK;
  curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
  return alive;
}

void CurlFtpClient::ChangeDirectory(const std::string& path) {
  CURL* c = requireConnection("Change directory");
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos || path.find('\0') != std::string::npos)
    throw CurlFtpError("Invalid remote folder: \"" + path + "\"", CURLE_OK, 0);
  const std::string target = joinFolders(directory_, path);
  curl_easy_setopt(c, CURLOPT_URL, urlFor(target, "").c_str());
  perform(c, "Change directory to " + path);
  directory_ = target;
}

void CurlFtpClient::Store(const std::filesystem::path& localFile, const std::string& remoteName) {
  CURL* c = requireConnection("Store");
  checkRemoteName(remoteName);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localFile.c_str(), "rb"));
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(localFile, ec);
  if (!file || ec) throw CurlFtpError("Store failed: cannot read " + localFile.string(), CURLE_READ_ERROR, 0);

  curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READDATA, file.get());
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
  curl_easy_setopt(c, CURLOPT_URL, urlFor(directory_, remoteName).c_str());
  try {
    perform(c, "Store " + remoteName);
  } catch (...) {
    requireConnection("Store");
    throw;
  }
  requireConnection("Store");
}

std::uint64_t CurlFtpClient::Size(const std::string& remoteName) {
  CURL* c = requireConnection("Size");
  checkRemoteName(remoteName);
  curl_easy_setopt(c, CURLOPT_URL, urlFor(directory_, remoteName).c_str());
  perform(c, "Size of " + remoteName);
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length < 0) throw CurlFtpError("Size of " + remoteName + " failed: the server gave none", CURLE_OK, 0);
  return static_cast<std::uint64_t>(length);
}

void CurlFtpClient::Disconnect() {
  if (curl_) curl_easy_cleanup(curl_);
  curl_ = nullptr;
}

}  // namespace wexa::adapters
