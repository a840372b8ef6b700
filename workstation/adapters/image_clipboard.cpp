#include "image_clipboard.h"

namespace wexa::adapters {

void ImageClipboard::set(BilevelPage image) {
  image_ = std::move(image);
  if (listener_) listener_(image_);
}

void ImageClipboard::clear() {
  image_.reset();
  if (listener_) listener_(image_);
}

}  // namespace wexa::adapters
