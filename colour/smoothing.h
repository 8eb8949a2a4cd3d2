// Smoothing of plot data and bilinear rescaling of images.
#pragma once

#include <array>

#include "platform/core/array.h"
#include "platform/core/log.h"

namespace cw {

// Correlation of a matrix with a kernel (used unchanged, not normalised), keeping the size
// and the edges: the input is first extended by four copies of its edge rows and columns, so
// kernels up to 9 x 9 see only input samples. Larger kernels also reach zeros beyond that.
// One-channel arguments only; anything else gives an empty result.
Matrix smooth2(const Matrix& kernel, const Matrix& fnin);

// A vector smoothed with the binomial kernel of odd width (an even width is raised by one:
// 2 gives 1/4 1/2 1/4), its end samples held. Widths below 3 return the input. The result
// has the shape of fnin; a matrix is taken as its elements in column order.
Matrix smoothp(const Matrix& fnin, int width);

// An image resized to newsize[0] rows x newsize[1] columns by bilinear interpolation on a
// grid whose corners meet the source's corners. Doubles stay doubles (unrounded); 8-bit
// samples come back as 8-bit samples, rounded and limited to 0..255. Images with 1, 3 or 4
// channels only ("Format not supported." on the console otherwise); other sample types print
// "Only double or uint8 data types supported.". A new size below 2 x 2 or an empty image
// gives an empty result as well.
ColorArray imgrescale(const ColorArray& data, const std::array<int, 2>& newsize);
Image8 imgrescale(const Image8& data, const std::array<int, 2>& newsize);
template <class T>
Array3<T> imgrescale(const Array3<T>&, const std::array<int, 2>&) {
    log_line("Only double or uint8 data types supported.");
    return {};
}

}  // namespace cw
