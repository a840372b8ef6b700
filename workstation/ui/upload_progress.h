#pragma once
// Counts the files an upload stores, for the progress bar beside the status line. It sits between
// the workflow and the real FTP client and passes every call through unchanged.

#include <functional>
#include <memory>

#include "core/ftp_client.h"

namespace wexa::ui {

class CountingFtpClient : public FtpClient {
 public:
  // onStored(n): called after the n-th successful store since the last Connect.
  CountingFtpClient(std::unique_ptr<FtpClient> client, std::function<void(int)> onStored)
      : client_(std::move(client)), onStored_(std::move(onStored)) {}

  void Connect(const std::string& host, const std::string& userName, const std::string& password) override {
    stored_ = 0;
    client_->Connect(host, userName, password);
  }
  bool IsConnected() override { return client_->IsConnected(); }
  void ChangeDirectory(const std::string& remoteFolder) override { client_->ChangeDirectory(remoteFolder); }
  void Store(const std::filesystem::path& localFile, const std::string& remoteName) override {
    client_->Store(localFile, remoteName);
    if (onStored_) onStored_(++stored_);
  }
  std::uint64_t Size(const std::string& remoteName) override { return client_->Size(remoteName); }
  void Disconnect() override { client_->Disconnect(); }

  FtpClient& inner() { return *client_; }

 private:
  std::unique_ptr<FtpClient> client_;
  std::function<void(int)> onStored_;
  int stored_ = 0;
};

}  // namespace wexa::ui
