// The lightened view of the corner-adjustment preview: one plane of the shown window
// sharpened and brightened, so that a chart's corners stand out in a dark photograph.
//
// The plane is the only one of a grey image and the green one of a colour image, a 16-bit
// plane taken by its high bytes. It is correlated with the kernel
//     -1  0 -1
//      0  5  0
//     -1  0 -1
// (a sharpening kernel scaled to sum 1, so flat areas keep their value), values outside the
// window counting as 0, which makes the window's border brighter; the result is clamped to
// 0..255. A value v is shown through the light map, grey sqrt((k - 1) / 255) for k = the
// whole part of v (at least 1).
#pragma once

#include <vector>

#include "platform/core/array.h"
#include "platform/image_io/image_io.h"
#include "print_test/display_copy.h"

namespace cw {

// The light map: 256 greys in 0..1, entry k - 1 = sqrt((k - 1) / 255).
std::vector<double> lightmap();

// The sharpened plane of `window` (clamped to the image), rows x columns, values 0..255.
Matrix lightened_plane(const ImageArray& im, const PixelBlock& window);

// The grey that the light map shows for a value v of the sharpened plane, in 0..1.
double lightmap_grey(double v);

// The lightened window as a display copy (display_copy.h): every sharpened value mapped to
// its grey at full resolution, then averaged down to fit `max_width` x `max_height`. The rows
// are split among the worker threads.
DisplayCopy lightened_copy(const ImageArray& im, const PixelBlock& window, int max_width, int max_height);

}  // namespace cw
