// The shape of the synthetic test target (target.h builds it), for the code that walks its
// columns without building it: the data flows.
#pragma once

namespace cw {

// First columns (1-based) of the target zones; each hue zone is 256 columns wide.
inline constexpr int kZoneS1 = 1, kZoneL5 = 257, kZoneGray = 513, kZoneSatvar = 577,
                     kZoneLightvar = 833, kTargetRows = 256, kTargetCols = 1088;

}  // namespace cw
