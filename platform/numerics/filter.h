// Two-dimensional correlation and convolution of one-channel matrices; samples outside the
// input count as 0.
#pragma once

#include "platform/core/array.h"

namespace cw {

// Which part of the full result is kept: all of it ((R + m - 1) x (C + n - 1)), the central
// part of the input's size, or only the samples computed without the zero border
// ((R - m + 1) x (C - n + 1), empty when the kernel is larger).
enum class FilterShape { full, same, valid };

// Correlation of X with the kernel h (not flipped). With `same`:
//   out(i, j) = sum over p, q of h(p, q) X(i + p - ceil(m/2), j + q - ceil(n/2))   (1-based),
// so an odd kernel is centred and an even one reaches one sample further down and right.
// Both arguments must have one channel, else the result is empty.
Matrix filter2(const Matrix& h, const Matrix& X, FilterShape shape = FilterShape::same);

// Convolution of A with B (B flipped in both directions); `same` keeps the central part of
// the full result, of the size of A.
Matrix conv2(const Matrix& A, const Matrix& B, FilterShape shape = FilterShape::full);

}  // namespace cw
