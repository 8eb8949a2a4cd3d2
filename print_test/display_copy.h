// What a chart-region window shows of a photograph: a copy no larger than the window.
//
// The figure canvas builds its picture from every pixel of an image at every repaint, which
// takes a third of a second for a 24-megapixel photograph. The windows of the region selection
// show a copy reduced to the window instead, placed with XData/YData so that the axes' data
// units stay the whole image's pixels: x 1 is the centre of the image's first column, y 1 the
// centre of its top row, and the picture covers 0.5 .. W + 0.5 by 0.5 .. H + 0.5 as the whole
// image would. Outlines, corner marks and pointer positions use image pixels unchanged.
#pragma once

#include "platform/core/array.h"
#include "platform/graphics/model/object.h"
#include "platform/image_io/image_io.h"

namespace cw {

struct DisplayCopy {
    Image8 rgb;          // rows x cols x 3, at most the size asked for
    int width = 0;       // the image's own columns
    int height = 0;      // and rows
};

// `im` reduced by averaging whole blocks of pixels until it fits `max_width` x `max_height`
// (its aspect kept; never enlarged). One plane is shown as grey, 16-bit grey by its high
// bytes; three planes in colour, 16-bit scaled to 8 bits. Other plane counts show their
// first plane as grey. An empty image or size gives an empty copy.
DisplayCopy display_copy(const ImageArray& im, int max_width, int max_height);

// The copy drawn in `ax` over the image's pixel extent (the axes as `image` leaves it: y
// pointing down). Returns the image object.
gfx::Handle show_display_copy(gfx::Handle ax, const DisplayCopy& copy);

}  // namespace cw
