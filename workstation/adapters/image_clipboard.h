#pragma once

#include <functional>
#include <optional>

#include "bilevel_page.h"

namespace wexa::adapters {

// The workstation's image clipboard: the imaging side copies the recognition zone here and
// the zone dialog's viewer shows it. It lives in the process so the core and the adapters need
// no windowing system; the windows mirror each change onto the desktop clipboard through
// OnChange, so the operator can paste the clip elsewhere as well.
class ImageClipboard {
 public:
  void Set(BilevelPage image);
  const std::optional<BilevelPage>& image() const { return image_; }
  void Clear();
  // Called after every Set() and Clear(); one listener, replaced by the next call.
  void OnChange(std::function<void(const std::optional<BilevelPage>&)> listener) { listener_ = std::move(listener); }

 private:
  std::optional<BilevelPage> image_;
  std::function<void(const std::optional<BilevelPage>&)> listener_;
};

}  // namespace wexa::adapters
