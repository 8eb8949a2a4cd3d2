#include "platform/image_io/image_types.h"

namespace cw {

std::string too_large_text(uint64_t cols, uint64_t rows) {
    return "The image is too large to read (" + std::to_string(cols) + " x " +
           std::to_string(rows) + " pixels; the limit is " +
           std::to_string(kMaxImagePixels / 1'000'000) + " megapixels)";
}

}  // namespace cw
