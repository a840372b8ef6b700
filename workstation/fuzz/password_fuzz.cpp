// Opening a protected password: any text, with and without the marker, handed to this
// installation's key and the real cryptography; and any secret sealed, which must open to itself.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "adapters/sodium_secret_box.h"
#include "core/secret_store.h"

namespace {

const wexa::SecretStore& Store() {
  // Never destroyed, so that the exit handler can still read it.
  static const std::filesystem::path* const folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("wexa-fuzz-key-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return new std::filesystem::path(path);
  }();
  static wexa::adapters::SodiumSecretBox box(*folder / wexa::SecretStore::kKeyFileName);
  static const wexa::SecretStore store(box);
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto& store = Store();

  // As stored in a backup settings file: the marker, then whatever follows.
  const std::string stored = std::string(wexa::SecretStore::kSealedMarker) + std::string(bytes);
  store.Open(stored);
  store.Open(bytes);

  const std::string sealed = store.Seal(bytes);
  const auto opened = store.Open(sealed);
  if (!opened || *opened != bytes) std::abort();
  return 0;
}
