#pragma once

#include <functional>
#include <vector>

#include "file_scan.h"

namespace dmread {

// Scans the inputs on `jobs` threads and hands each file's reports to `deliver` on the calling
// thread, strictly in input order, as soon as that file and all before it are done.
void ScanInOrder(const std::vector<InputFile>& inputs, const ScanSettings& settings, unsigned jobs,
                 const std::function<void(const std::vector<PictureReport>&)>& deliver);

}  // namespace dmread
