#pragma once

namespace wexa::testing {

// Points SANE at a private configuration that offers only its "test" backend: two virtual
// devices with a feeder of ten sheets, a black and white 10 mm grid as the picture, and an area
// large enough for A4. Must run before SANE first starts in the process; later calls do nothing.
void useSaneTestDevice();

}  // namespace wexa::testing
