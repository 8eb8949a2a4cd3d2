// The product name and version, shown in the About box and printed at start.
#pragma once

namespace cw {
inline constexpr const char* kProgName = "Chromaweave";
inline constexpr const char* kVersName = "1.3.7";
}  // namespace cw
