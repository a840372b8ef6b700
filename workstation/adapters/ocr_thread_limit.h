#pragma once

namespace wexa::adapters {

// Tesseract's OpenMP loops ask for more threads than a scanning workstation has cores, and the
// waiting threads then cost three to ten times the recognition itself (35-120 ms a zone
// instead of about 10 ms). OpenMP reads its thread limit from the environment once, when the
// program loads, so a running program cannot lower it any more: when OMP_THREAD_LIMIT is not
// set, this sets it to 1 and starts the program anew in the same process (exec), with the same
// arguments. Call it first thing in main(). Returns only when the limit was already set or the
// restart failed (the program then runs on, only slower).
void RestartWithOcrThreadLimit(char** argv);

}  // namespace wexa::adapters
