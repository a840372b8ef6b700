#include "core/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace wexa {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("The cryptography library could not be initialised.");
}

std::runtime_error KeyError(const std::filesystem::path& file, const char* what) {
  return std::runtime_error(std::string("Key file ") + file.string() + ": " + what + " (" +
                            std::strerror(errno) + ")");
}

bool ReadAll(int fd, unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  // A longer file is not a key of ours.
  unsigned char extra;
  return ::read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::optional<Key> LoadKey(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw KeyError(file, "cannot be opened");
  }
  // Older copies may have been left readable by others; the key must not be.
  struct stat info{};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
  Key key{};
  const bool ok = ReadAll(fd, key.data(), key.size());
  ::close(fd);
  if (!ok) {
    sodium_memzero(key.data(), key.size());
    throw std::runtime_error("Key file " + file.string() + " is damaged.");
  }
  return key;
}

Key CreateKey(const std::filesystem::path& file) {
  Key key{};
  crypto_secretbox_keygen(key.data());
  // O_EXCL: when two programs race, the loser reads the winner's key below.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    sodium_memzero(key.data(), key.size());
    if (errno == EEXIST) {
      if (auto existing = LoadKey(file)) return *existing;
    }
    throw KeyError(file, "cannot be created");
  }
  const bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(file.c_str());
    sodium_memzero(key.data(), key.size());
    throw KeyError(file, "cannot be written");
  }
  return key;
}

}  // namespace

SecretStore::SecretStore(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

SecretStore SecretStore::InProgramFolder(const std::filesystem::path& programFolder) {
  return SecretStore(programFolder / kKeyFileName);
}

std::string SecretStore::Seal(std::string_view plain) const {
  InitSodium();
  auto loaded = LoadKey(keyFile_);
  Key key = loaded ? *loaded : CreateKey(keyFile_);

  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    plain.size());
  unsigned char* nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key.data());
  sodium_memzero(key.data(), key.size());

  std::string text(kSealedMarker);
  std::string encoded(sodium_base64_encoded_len(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text += encoded.c_str();
  return text;
}

std::optional<std::string> SecretStore::Open(std::string_view sealedText) const {
  InitSodium();
  if (!IsSealed(sealedText)) return std::nullopt;
  sealedText.remove_prefix(kSealedMarker.size());
  // The marker alone: nothing to decode (and libsodium takes no empty, null output buffer).
  if (sealedText.empty()) return std::nullopt;
  std::vector<unsigned char> sealed(sealedText.size());
  size_t length = 0;
  if (sodium_base642bin(sealed.data(), sealed.size(), sealedText.data(), sealedText.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;

  auto key = LoadKey(keyFile_);
  if (!key) return std::nullopt;
  const unsigned char* nonce = sealed.data();
  const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
  const size_t box_size = length - crypto_secretbox_NONCEBYTES;
  std::string plain(box_size - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box,
                                            box_size, nonce, key->data());
  sodium_memzero(key->data(), key->size());
  if (rc != 0) return std::nullopt;
  return plain;
}

}  // namespace wexa
