// What a chart-region window shows of a photograph: a copy no larger than the window.
//
// The figure canvas builds its picture from every pixel of an image at every repaint, which
// takes a third of a second for a 24-megapixel photograph. The windows of the region selection
// show a copy reduced to the window instead, placed with XData/YData so that the axes' data
// units stay the whole image's pixels: x 1 is the centre of the image's first column, y 1 the
// centre of its top row, and the picture covers 0.5 .. W + 0.5 by 0.5 .. H + 0.5 as the whole
// image would. Outlines, corner marks and pointer positions use image pixels unchanged.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/array.h"
#include "platform/graphics/model/object.h"
#include "platform/image_io/image_io.h"

namespace cw {

struct DisplayCopy {
    Image8 rgb;          // rows x cols x 3, at most the size asked for
    int width = 0;       // the image's own columns (of the part shown: the window's)
    int height = 0;      // and rows
};

// A block of image pixels: rows top..bottom, columns left..right, 1-based and inclusive.
struct PixelBlock {
    int top = 1, bottom = 0, left = 1, right = 0;
    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    bool operator==(const PixelBlock&) const = default;
};

// The size [width height] of the copy of a part `width` x `height`: reduced by one factor
// until it fits `max_width` x `max_height`, never enlarged, at least 1 x 1.
std::array<int, 2> copy_size(int width, int height, int max_width, int max_height);

// Where each copy pixel's block of source pixels starts along one axis of n source pixels
// shown as m (m + 1 bounds, 0-based; the last is n).
std::vector<int> block_bounds(int n, int m);

// `im` reduced by averaging whole blocks of pixels until it fits `max_width` x `max_height`
// (its aspect kept; never enlarged). One plane is shown as grey, 16-bit grey by its high
// bytes; three planes in colour, 16-bit scaled to 8 bits. Other plane counts show their
// first plane as grey. An empty image or size gives an empty copy.
DisplayCopy display_copy(const ImageArray& im, int max_width, int max_height);

// The same for the part `window` of `im` (kept inside the image), as if its pixels in `tint`
// (rows and columns of the window, 1-based; what lies beyond the window left out) held 255 in
// their first plane: the red of a colour image, the only plane of a grey one. The raw sample
// 255 is what is set, so in 16-bit images it is a dark value. The copy's width and height
// are the window's; nothing of the image is copied whole.
DisplayCopy display_copy(const ImageArray& im, const PixelBlock& window, const std::optional<PixelBlock>& tint,
                         int max_width, int max_height);

// The copy drawn in `ax` over the image's pixel extent (the axes as `image` leaves it: y
// pointing down). Returns the image object.
gfx::Handle show_display_copy(gfx::Handle ax, const DisplayCopy& copy);

}  // namespace cw
