#pragma once
// One log shared by the recording stand-ins, so that a test sees the order of operations across
// the imaging, viewer, FTP and operator seams.

#include <algorithm>
#include <string>
#include <vector>

namespace wexa::testing {

struct CallLog {
  std::vector<std::string> calls;

  void Add(std::string call) { calls.push_back(std::move(call)); }
  bool Contains(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  // The logged calls that start with prefix, in order.
  std::vector<std::string> StartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : calls) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }
};

}  // namespace wexa::testing
