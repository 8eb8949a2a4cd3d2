// Draws the main window's pictures: images/Chromaweave_logo_80W.png (the logo beside the
// profile boxes), images/downarrow.png (the arrow from an input box to its output box) and
// the program's icon, the logo's weave on a tile without the name, at 48, 128 and 256 pixels
// (images/chromaweave_<size>.png: the window icon and the desktop's). The build's `pictures`
// target runs it (scripts/CMakeLists.txt):
//   draw_main_pictures images/
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <string>

// Six warp bands of hue, crossed by two weft bands of the opposite hues, over and under in
// turn: the logo's weave and the icon's.
struct Weave {
    double warp_x, warp_step, warp_w, warp_y, warp_h;
    double weft_x, weft_w, weft_y, weft_step, weft_h;
};
void weave(QPainter& p, const Weave& w) {
    for (int i = 0; i < 6; ++i) {
        const QColor warp = QColor::fromHsvF(i / 6.0, 0.8, 0.95);
        const QColor weft = QColor::fromHsvF(std::fmod(i / 6.0 + 0.5, 1.0), 0.8, 0.85);
        const double x = w.warp_x + i * w.warp_step;
        p.fillRect(QRectF(x, w.warp_y, w.warp_w, w.warp_h), warp);
        if (i < 2) p.fillRect(QRectF(w.weft_x, w.weft_y + i * w.weft_step, w.weft_w, w.weft_h), weft);
        for (int j = 0; j < 2; ++j)
            if ((i + j) % 2 == 0)
                p.fillRect(QRectF(x, w.weft_y + j * w.weft_step, w.warp_w, w.weft_h), warp.darker(115));
    }
}

// The icon: the logo's six warp bands and two weft bands, woven, on a light rounded tile,
// drawn at `size` pixels from one 48-unit design.
QImage icon(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    p.setPen(QPen(QColor(170, 170, 170), 1));
    p.setBrush(QColor(239, 239, 239));
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 8, 8);
    p.setPen(Qt::NoPen);
    weave(p, {.warp_x = 6, .warp_step = 6.2, .warp_w = 4.6, .warp_y = 6, .warp_h = 36,
              .weft_x = 4, .weft_w = 40, .weft_y = 14, .weft_step = 14, .weft_h = 6});
    p.end();
    return img;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? argv[1] : "";

    // The logo: woven bands of hue over the window's grey, the name beneath. Opaque, as the
    // image reader drops alpha.
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(QColor(239, 239, 239));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    weave(p, {.warp_x = 4, .warp_step = 12, .warp_w = 8, .warp_y = 3, .warp_h = 20,
              .weft_x = 2, .weft_w = 76, .weft_y = 6, .weft_step = 9, .weft_h = 5});
    // The largest bold size at which the name fits the width.
    QFont f("DejaVu Sans");
    f.setBold(true);
    for (int px = 12; px > 6; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance("Chromaweave") <= 78) break;
    }
    p.setFont(f);
    p.setPen(QColor(28, 52, 110));
    p.drawText(QRectF(0, 24, 80, 15), Qt::AlignCenter, "Chromaweave");
    p.end();
    logo.save(dir + "Chromaweave_logo_80W.png");

    // The arrow: light on the grey of the data-flow panels.
    QImage arrow(20, 16, QImage::Format_RGB32);
    arrow.fill(QColor(128, 128, 128));
    QPainter a(&arrow);
    a.setRenderHint(QPainter::Antialiasing);
    a.setPen(Qt::NoPen);
    a.setBrush(QColor(245, 245, 245));
    a.drawPolygon(QPolygonF({QPointF(7, 1), QPointF(13, 1), QPointF(13, 8), QPointF(18, 8),
                             QPointF(10, 15), QPointF(2, 8), QPointF(7, 8)}));
    a.end();
    arrow.save(dir + "downarrow.png");

    for (int size : {48, 128, 256}) icon(size).save(dir + QString("chromaweave_%1.png").arg(size));
    return 0;
}
