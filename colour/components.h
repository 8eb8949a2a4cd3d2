// Colour components handed over one by one: separate columns in, separate results out.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/array.h"

namespace cw {

// Every channel of a converted array as an N x 1 column, the pixels in column order (an
// image's first column top to bottom, then the next): the separate results of a conversion.
std::vector<Matrix> list_columns(const ColorArray& a);

// The first K of them, for structured bindings: auto [x, y, Y] = list_columns<3>(xyY);
// Missing channels give empty matrices.
template <size_t K>
std::array<Matrix, K> list_columns(const ColorArray& a) {
    std::vector<Matrix> all = list_columns(a);
    std::array<Matrix, K> out;
    for (size_t k = 0; k < K && k < all.size(); ++k) out[k] = std::move(all[k]);
    return out;
}

// Components given as separate one-channel arrays of one element count (each read in column
// order), joined side by side into a list of N colours. Empty when the counts differ or a
// component has more than one channel.
ColorArray join_columns(const std::vector<const Matrix*>& columns);

}  // namespace cw
