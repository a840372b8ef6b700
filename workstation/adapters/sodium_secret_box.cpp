#include "sodium_secret_box.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

namespace wexa::adapters {

namespace {

static_assert(SecretBox::kNonceBytes == crypto_secretbox_NONCEBYTES);
static_assert(SecretBox::kAuthenticatorBytes == crypto_secretbox_MACBYTES);

// Wiped whenever it goes out of scope.
struct Key {
  std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw KeyFileError("The cryptography library could not be initialised.");
}

std::string SystemReason() { return std::strerror(errno); }

KeyFileError UnreadableKeyFile(const std::filesystem::path& file) {
  return KeyFileError("The key file " + file.string() + " that protects the FTP passwords of backups cannot be read (" +
                      SystemReason() + "). Give the program's user the right to read it, then try again.");
}

KeyFileError DamagedKeyFile(const std::filesystem::path& file, std::size_t bytes) {
  return KeyFileError("The key file " + file.string() + " that protects the FTP passwords of backups is damaged: it holds " +
                      std::to_string(bytes) + " bytes instead of " + std::to_string(crypto_secretbox_KEYBYTES) +
                      ". Move it out of the program folder and try again; a new key is then made, and backups "
                      "protected with the old one need their password entered again.");
}

KeyFileError NotCreated(const std::filesystem::path& file, const std::string& reason) {
  return KeyFileError("The key file " + file.string() + " that protects the FTP passwords of backups cannot be created (" +
                      reason + "). Make the program folder writable for the program's user, then try again.");
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// The key; nothing when there is no key file yet.
std::optional<Key> LoadKey(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw UnreadableKeyFile(file);
  }
  // Copies made by hand may have been left readable by others; the key must not be.
  struct stat info{};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
  Key key;
  std::array<unsigned char, crypto_secretbox_KEYBYTES + 1> buffer{};
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      sodium_memzero(buffer.data(), buffer.size());
      throw UnreadableKeyFile(file);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::memcpy(key.bytes.data(), buffer.data(), key.bytes.size());
  sodium_memzero(buffer.data(), buffer.size());
  if (got != key.bytes.size())
    throw DamagedKeyFile(file, got == buffer.size() ? static_cast<std::size_t>(info.st_size) : got);
  return key;
}

// The errors link() gives where the file system has no hard links.
bool HardLinksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

Key CreateKey(const std::filesystem::path& file) {
  Key key;
  crypto_secretbox_keygen(key.bytes.data());
  std::string temporary = file.string() + ".new-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) throw NotCreated(file, SystemReason());
  const bool written = WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
  const std::string writeReason = written ? std::string() : SystemReason();
  ::close(fd);
  // link() puts the whole file in place only when there is none: when another program made its
  // key meanwhile, both use that one.
  bool linked = written && ::link(temporary.c_str(), file.c_str()) == 0;
  int linkError = errno;
  if (written && !linked && HardLinksUnsupported(linkError)) {
    // A file system without hard links (vfat, exFAT, some network shares): the name is claimed by
    // an exclusive create, which fails as link() does when a key is there, and the whole key then
    // renamed over the empty claim.
    const int claim = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    linkError = errno;
    if (claim >= 0) {
      ::close(claim);
      linked = ::rename(temporary.c_str(), file.c_str()) == 0;
      linkError = errno;
      if (!linked) ::unlink(file.c_str());
    }
  }
  ::unlink(temporary.c_str());
  if (!written) throw NotCreated(file, writeReason);
  if (!linked) {
    if (linkError == EEXIST) {
      if (auto existing = LoadKey(file)) return std::move(*existing);
    }
    errno = linkError;
    throw NotCreated(file, SystemReason());
  }
  if (const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return key;
}

}  // namespace

SodiumSecretBox::SodiumSecretBox(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

std::string SodiumSecretBox::Seal(std::string_view plain) {
  InitSodium();
  auto loaded = LoadKey(keyFile_);
  const Key key = loaded ? std::move(*loaded) : CreateKey(keyFile_);
  std::vector<unsigned char> sealed(kNonceBytes + kAuthenticatorBytes + plain.size());
  unsigned char* nonce = sealed.data();
  randombytes_buf(nonce, kNonceBytes);
  crypto_secretbox_easy(nonce + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key.bytes.data());
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::optional<std::string> SodiumSecretBox::Open(std::string_view sealed) {
  InitSodium();
  // Whole padded groups of the standard alphabet and nothing else, unused bits zero; checked, with
  // the length, before the key file is read.
  std::vector<unsigned char> nonceAndBox(sealed.size() / 4 * 3 + 3);
  std::size_t length = 0;
  if (sodium_base642bin(nonceAndBox.data(), nonceAndBox.size(), sealed.data(), sealed.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length < kNonceBytes + kAuthenticatorBytes) {
    return std::nullopt;
  }
  nonceAndBox.resize(length);
  const auto key = LoadKey(keyFile_);
  if (!key) return std::nullopt;
  const std::span<const unsigned char> box(nonceAndBox.data() + kNonceBytes, length - kNonceBytes);
  std::string plain(box.size() - kAuthenticatorBytes, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box.data(), box.size(),
                                 nonceAndBox.data(), key->bytes.data()) != 0) {
    sodium_memzero(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

}  // namespace wexa::adapters
