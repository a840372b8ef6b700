#include "curl_ftp_client.h"

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace wexa::adapters {

namespace {

// How often a waiting step hands control to the wait hook.
constexpr int kHookIntervalMs = 40;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Replies and listings libcurl would otherwise print on stdout.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void CheckRemoteName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\r\n", 0) != std::string::npos || name.find('\0') != std::string::npos)
    throw CurlFtpError("Invalid remote file name: \"" + name + "\"", CURLE_OK, 0);
}

std::string EscapeSegment(CURL* curl, const std::string& segment) {
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size())), curl_free);
  return escaped ? std::string(escaped.get()) : segment;
}

std::string JoinFolders(const std::string& current, const std::string& path) {
  if (path.starts_with('/') || current.empty()) return path;
  return current.ends_with('/') ? current + path : current + "/" + path;
}

// The server answered the step with a refusal; the control connection is still good.
bool IsRefusal(CURLcode code) {
  switch (code) {
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
      return true;
    default:
      return false;
  }
}

long WholeSeconds(std::chrono::steady_clock::duration waited) {
  return static_cast<long>(std::chrono::round<std::chrono::seconds>(waited).count());
}

}  // namespace

// libcurl opens and closes the client's sockets through these, so that Abandon knows them.
struct SocketHooks {
  static curl_socket_t Open(void* client, curlsocktype, curl_sockaddr* address) {
    auto* self = static_cast<CurlFtpClient*>(client);
    std::lock_guard lock(self->socketsMutex_);
    if (self->abandoned_) return CURL_SOCKET_BAD;
    const curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD) self->sockets_.insert(socket);
    return socket;
  }
  static int Close(void* client, curl_socket_t socket) {
    auto* self = static_cast<CurlFtpClient*>(client);
    std::lock_guard lock(self->socketsMutex_);
    self->sockets_.erase(socket);
    return ::close(socket);
  }
};

CurlFtpClient::CurlFtpClient(FtpClientSettings settings) : settings_(settings) { InitCurlOnce(); }

CurlFtpClient::~CurlFtpClient() {
  // Whoever set the hook may be gone already.
  waitHook_ = nullptr;
  Disconnect();
}

std::string CurlFtpClient::UrlFor(const std::string& folder, const std::string& file) const {
  const bool ipv6Literal = host_.find(':') != std::string::npos;
  std::string url = "ftp://" + (ipv6Literal ? "[" + host_ + "]" : host_) + ":" + std::to_string(settings_.port) + "/";
  // A leading %2F makes libcurl send the folder as one absolute CWD argument.
  std::string segments;
  std::size_t start = 0;
  while (start < folder.size()) {
    auto end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start) {
      if (!segments.empty()) segments += '/';
      segments += EscapeSegment(curl_, folder.substr(start, end - start));
    }
    start = end + 1;
  }
  if (folder.starts_with('/')) url += "%2F";
  if (!segments.empty() || folder.starts_with('/')) url += segments + "/";
  return url + EscapeSegment(curl_, file);
}

int CurlFtpClient::RunTransfer(std::uint64_t bytesTotal, bool& cancelled) {
  cancelled = false;
  curl_multi_add_handle(multi_, curl_);
  CURLcode result = CURLE_OK;
  for (;;) {
    if (abandoned_) {
      cancelled = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Asked before the first look at the network as well, so a cancel given between steps stops
    // the next one however quickly it would end.
    if (waitHook_) {
      curl_off_t sent = 0;
      curl_easy_getinfo(curl_, CURLINFO_SIZE_UPLOAD_T, &sent);
      if (waitHook_(FtpProgress{static_cast<std::uint64_t>(sent), bytesTotal})) {
        cancelled = true;
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
    }
    int running = 0;
    const CURLMcode status = curl_multi_perform(multi_, &running);
    if (status != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    bool done = false;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) {
        result = message->data.result;
        done = true;
      }
    }
    if (done) break;
    curl_multi_poll(multi_, nullptr, 0, kHookIntervalMs, nullptr);
  }
  // Taken out in the middle of a transfer, the handle's connection is closed without waiting for
  // the server; after a finished step the connection stays for the next one.
  curl_multi_remove_handle(multi_, curl_);
  return result;
}

std::string CurlFtpClient::FailureText(int code, std::uint64_t bytesTotal,
                                       std::chrono::steady_clock::duration waited) const {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t sent = 0;
      curl_easy_getinfo(curl_, CURLINFO_SIZE_UPLOAD_T, &sent);
      if (bytesTotal > 0 && sent > 0 && static_cast<std::uint64_t>(sent) < bytesTotal)
        return "the transfer stalled: the server took no data for " + std::to_string(settings_.stallTimeout.count()) +
               " s after " + std::to_string(sent) + " of " + std::to_string(bytesTotal) + " bytes";
      return "the server did not answer within " + std::to_string(WholeSeconds(waited)) + " s";
    }
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return "the server did not open the data connection within " + std::to_string(WholeSeconds(waited)) + " s";
    default:
      return curl_easy_strerror(static_cast<CURLcode>(code));
  }
}

void CurlFtpClient::Perform(const std::string& where, std::uint64_t bytesTotal) {
  errorBuffer_[0] = '\0';
  const auto started = std::chrono::steady_clock::now();
  bool cancelled = false;
  const auto code = static_cast<CURLcode>(RunTransfer(bytesTotal, cancelled));
  if (code == CURLE_OK) return;
  if (cancelled) {
    // The sockets go first: libcurl's own QUIT at cleanup then fails at once instead of waiting
    // on a server that may never answer it.
    Abandon();
    loggedIn_ = false;
    Disconnect();
    throw FtpCancelled(where + " was cancelled; the connection was closed");
  }
  long reply = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply);
  // The error buffer is not used: in active mode it can hold a harmless address message from
  // earlier in the transfer that would hide the real cause.
  std::string what = where + " failed: " + FailureText(code, bytesTotal, std::chrono::steady_clock::now() - started);
  // After a time-out the last reply is an earlier step's good one and would only mislead.
  const bool timedOut = code == CURLE_OPERATION_TIMEDOUT || code == CURLE_FTP_ACCEPT_TIMEOUT;
  if (reply > 0 && !timedOut) what += " (server reply " + std::to_string(reply) + ")";
  if (!IsRefusal(code)) {
    // libcurl has dropped the connection; a later step must not quietly open a new one.
    loggedIn_ = false;
    Disconnect();
    what += "; the connection was closed";
  }
  throw CurlFtpError(what, code, reply);
}

CURL* CurlFtpClient::RequireConnection(const char* step) {
  if (!curl_) throw CurlFtpError(std::string(step) + " failed: not connected", CURLE_OK, 0);
  curl_easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl_, CURLOPT_READDATA, nullptr);
  return curl_;
}

void CurlFtpClient::Connect(const std::string& host, const std::string& user, const std::string& password) {
  Disconnect();
  abandoned_ = false;
  if (host.empty() || host.find_first_of("/\r\n@") != std::string::npos)
    throw CurlFtpError("Invalid FTP server name: \"" + host + "\"", CURLE_URL_MALFORMAT, 0);
  multi_ = curl_multi_init();
  curl_ = curl_easy_init();
  if (!multi_ || !curl_) {
    Disconnect();
    throw CurlFtpError("Connect failed: libcurl could not start", CURLE_FAILED_INIT, 0);
  }
  host_ = host;
  user_ = user;
  password_ = password;
  directory_.clear();

  CURL* c = curl_;
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &SocketHooks::Open);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &SocketHooks::Close);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Discard);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_APPEND, 0L);
  // The connect limit also covers the greeting and the login; the reply limit each later answer.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count() * 1000));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(settings_.replyTimeout.count()));
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(settings_.replyTimeout.count() * 1000));
  // A transfer moving less than one byte a second for the stall limit ends: without this a store
  // into a server that stops reading waits for ever once the socket buffers are full.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.stallTimeout.count()));
  if (settings_.activeMode) {
    // "-" listens on the address of the control connection; without EPRT libcurl sends PORT.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
  }
  RequireConnection("Connect");
  curl_easy_setopt(c, CURLOPT_URL, UrlFor("", "").c_str());
  try {
    Perform("Connect to " + host_);
  } catch (...) {
    Disconnect();
    throw;
  }
  loggedIn_ = true;
}

bool CurlFtpClient::IsConnected() {
  if (!curl_) return false;
  CURL* c = RequireConnection("Connection check");
  curl_slist noop{const_cast<char*>("NOOP"), nullptr};
  curl_easy_setopt(c, CURLOPT_QUOTE, &noop);
  curl_easy_setopt(c, CURLOPT_URL, UrlFor(directory_, "").c_str());
  try {
    Perform("Connection check on " + host_);
  } catch (const FtpCancelled&) {
    throw;
  } catch (const FtpError&) {
    if (curl_) curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
    return false;
  }
  curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
  return true;
}

void CurlFtpClient::ChangeDirectory(const std::string& path) {
  CURL* c = RequireConnection("Change directory");
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos || path.find('\0') != std::string::npos)
    throw CurlFtpError("Invalid remote folder: \"" + path + "\"", CURLE_OK, 0);
  const std::string target = JoinFolders(directory_, path);
  curl_easy_setopt(c, CURLOPT_URL, UrlFor(target, "").c_str());
  Perform("Change directory to " + path + " on " + host_);
  directory_ = target;
}

void CurlFtpClient::Store(const std::filesystem::path& localFile, const std::string& remoteName) {
  CURL* c = RequireConnection("Store");
  CheckRemoteName(remoteName);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localFile.c_str(), "rb"));
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(localFile, ec);
  if (!file || ec) throw CurlFtpError("Store failed: cannot read " + localFile.string(), CURLE_READ_ERROR, 0);

  curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READDATA, file.get());
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
  curl_easy_setopt(c, CURLOPT_URL, UrlFor(directory_, remoteName).c_str());
  try {
    Perform("Store " + remoteName + " on " + host_, bytes);
  } catch (...) {
    if (curl_) RequireConnection("Store");
    throw;
  }
  RequireConnection("Store");
}

std::uint64_t CurlFtpClient::Size(const std::string& remoteName) {
  CURL* c = RequireConnection("Size");
  CheckRemoteName(remoteName);
  curl_easy_setopt(c, CURLOPT_URL, UrlFor(directory_, remoteName).c_str());
  Perform("Size of " + remoteName + " on " + host_);
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length < 0)
    throw CurlFtpError("Size of " + remoteName + " on " + host_ + " failed: the server gave none", CURLE_OK, 0);
  return static_cast<std::uint64_t>(length);
}

void CurlFtpClient::Abandon() {
  std::lock_guard lock(socketsMutex_);
  abandoned_ = true;
  // shutdown, not close: the numbers stay libcurl's until it closes them through SocketHooks.
  for (const int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
}

void CurlFtpClient::Disconnect() {
  if (curl_ && loggedIn_ && !abandoned_) {
    loggedIn_ = false;
    // Said here, where the wait hook runs and the reply limit holds: libcurl's own QUIT at
    // cleanup would block the thread for as long as a silent server makes it wait.
    RequireConnection("Disconnect");
    curl_slist quit{const_cast<char*>("QUIT"), nullptr};
    curl_easy_setopt(curl_, CURLOPT_QUOTE, &quit);
    curl_easy_setopt(curl_, CURLOPT_URL, UrlFor("", "").c_str());
    bool cancelled = false;
    RunTransfer(0, cancelled);  // the server closes after answering, which libcurl reports as a failure
    curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
  }
  if (curl_) curl_easy_cleanup(curl_);
  curl_ = nullptr;
  // The connection lives in the multi handle's cache until here.
  if (multi_) curl_multi_cleanup(multi_);
  multi_ = nullptr;
}

}  // namespace wexa::adapters
