#pragma once

#include <sane/sane.h>

#include <optional>
#include <string>
#include <vector>

namespace wexa::adapters {

// Setting a device's options by their well-known SANE names ("resolution", "mode", "source",
// "depth", "tl-x" ...). A device may lack any of them or offer other values; each setter says
// whether the device took it, and the caller decides whether that matters.
class SaneOptions {
 public:
  explicit SaneOptions(SANE_Handle handle) : handle_(handle) {}

  bool SetNumber(const std::string& name, double value);
  // The first value of `wanted` the device lists for a string option, compared without case.
  std::optional<std::string> SetFirstOffered(const std::string& name, const std::vector<std::string>& wanted);
  // The option's range as numbers, when it has one.
  std::optional<std::pair<double, double>> Range(const std::string& name);

 private:
  std::optional<int> FindOption(const std::string& name) const;
  SANE_Handle handle_;
};

}  // namespace wexa::adapters
