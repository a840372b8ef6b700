/*
 * Sets OMP_THREAD_LIMIT to 1 and re-executes the running program once. The variable being set is
 * what stops a second restart.
 */
#include "ocr_thread_limit.h"

#include <unistd.h>

#include <cstdlib>

namespace wexa::adapters {

void RestartWithOcrThreadLimit(char** argv) {
  if (std::getenv("OMP_THREAD_LIMIT")) return;
  setenv("OMP_THREAD_LIMIT", "1", 1);
  execv("/proc/self/exe", argv);
}

}  // namespace wexa::adapters
