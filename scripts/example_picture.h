// Shared by the scripts that draw the retry dialog's example pictures: the region to drag,
// outlined in red dashes, and the picture saved as a JPEG.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

// Outlines `region` on `img` as the examples show the region to drag and saves the picture at
// `path` (JPEG, quality 92). Returns the program's exit code: 0 when it was saved.
inline int outline_region_and_save(QImage& img, const QRectF& region, const char* path) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 20, 20), 2.2, Qt::DashLine));
    p.drawRect(region);
    p.end();
    return img.save(path, "JPG", 92) ? 0 : 1;
}
