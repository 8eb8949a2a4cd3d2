// Pictures of whole windows: the controls and, beneath them, the plots the window's figure
// canvas paints, as the window shows them.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <string>

#include "platform/core/array.h"
#include "platform/image_io/image_io.h"

namespace cw {

// The window's pixels in opaque RGB, at `size` (empty: the window's own size). A window not
// shown is laid out and painted for the picture all the same. Null for no window.
QImage capture_window(QWidget* window, QSize size = {});
// The same as an 8-bit rows x cols x 3 image, the frame the image writer takes.
Image8 capture_frame(QWidget* window);
// The window's pixels written to `path` (format from the extension: PNG for ".png").
ImageIoOutcome save_window_capture(QWidget* window, const std::string& path);

}  // namespace cw
