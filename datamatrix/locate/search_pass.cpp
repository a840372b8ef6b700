#include "locate/search_pass.h"

namespace lumobar {

// Symbol location is not in place yet: every pass reports that it found nothing.
Status RunSearchPass(ScImage& /*image*/, const SearchArea& /*area*/, BarScanner& /*scanner*/) {
  return kOk;
}

}  // namespace lumobar
