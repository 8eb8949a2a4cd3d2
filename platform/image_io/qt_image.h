// Pictures that Qt holds as our arrays (the Qt codec's conversion, for the window captures
// and rendered plots of the graphics layer).
#pragma once

#include "platform/image_io/image_types.h"

class QImage;

namespace cw {

// A picture that Qt holds (a window capture, a rendered plot) as our array: colour as 8-bit
// RGB with alpha dropped, grey as one channel, 16-bit pictures as 16-bit.
ImageArray image_from_qimage(const QImage& img);

}  // namespace cw
