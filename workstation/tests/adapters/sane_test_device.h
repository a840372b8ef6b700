#pragma once

#include <string>

namespace wexa::testing {

// Points SANE at a private configuration that offers only its "test" backend: two virtual
// devices with a feeder of ten sheets, a black and white 10 mm grid as the picture, and an area
// large enough for A4. `extraLines` adds lines of the backend's own configuration (such as a
// delay after every transfer). SANE reads its configuration once per process, so the first call
// decides; returns false when an earlier call chose other lines (the caller then needs a process
// of its own, as ctest gives every test).
bool UseSaneTestDevice(const std::string& extraLines = {});

}  // namespace wexa::testing
