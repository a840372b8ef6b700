#pragma once
// The FTP client as the workflow uses it: one control connection, one remote folder, whole-file
// stores. Failures (host not found, connection refused, login rejected, an error reply) raise
// FtpError with a text fit for the operator.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace wexa {

class FtpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operator stopped the step under way; the client has closed its connection.
class FtpCancelled : public FtpError {
 public:
  using FtpError::FtpError;
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;

  // Connects (port 21 unless the client is configured otherwise, active data connections) and logs
  // in; binary transfer type is set after login.
  virtual void Connect(const std::string& host, const std::string& userName,
                       const std::string& password) = 0;
  virtual bool IsConnected() = 0;
  virtual void ChangeDirectory(const std::string& remoteFolder) = 0;
  // Stores the local file under remoteName in the current remote folder, replacing it (STOR).
  virtual void Store(const std::filesystem::path& localFile, const std::string& remoteName) = 0;
  // The size the server reports for remoteName (SIZE); raises FtpError when it reports none.
  virtual std::uint64_t Size(const std::string& remoteName) = 0;
  virtual void Disconnect() = 0;
};

}  // namespace wexa
