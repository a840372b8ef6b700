/*
 * Holds at most one page and passes the new contents to the single listener, if one is set, after
 * every change.
 */
#include "image_clipboard.h"

namespace wexa::adapters {

void ImageClipboard::Set(BilevelPage image) {
  image_ = std::move(image);
  if (listener_) listener_(image_);
}

void ImageClipboard::Clear() {
  image_.reset();
  if (listener_) listener_(image_);
}

}  // namespace wexa::adapters
