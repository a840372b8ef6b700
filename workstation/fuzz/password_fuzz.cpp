// Opening a protected password: any text, with and without the marker, handed to this
// installation's key and the real cryptography; and any secret sealed, which must open to itself.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "adapters/sodium_secret_box.h"
#include "core/secret_store.h"
#include "run_folder.h"

namespace {

const wexa::SecretStore& Store() {
  static wexa::adapters::SodiumSecretBox box(wexa::fuzz::RunFolder("wexa-fuzz-key") / wexa::SecretStore::kKeyFileName);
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
