// Draws images/Lumicor_Ital_Logo_100W_high.png, the About box logo (the build's `pictures`
// target runs it; scripts/CMakeLists.txt):
//   draw_about_logo images/Lumicor_Ital_Logo_100W_high.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFont>
#include <QConicalGradient>
#include <QPainterPath>
#include <cmath>
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int W = 100, H = 48;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);  // opaque: the image reader drops alpha
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A small hue ring: the maker's mark.
    QConicalGradient g(QPointF(13, 20), 90);
    for (int i = 0; i <= 6; ++i) g.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 0.85, 0.95));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath ring;
    ring.addEllipse(QPointF(13, 20), 11, 11);
    QPainterPath hole; hole.addEllipse(QPointF(13, 20), 5, 5);
    p.drawPath(ring.subtracted(hole));
    QFont f("DejaVu Serif", 11);
    f.setItalic(true); f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(28, 52, 110));
    p.drawText(QRectF(27, 6, 73, 26), Qt::AlignLeft | Qt::AlignVCenter, "Lumicor");
    QFont s("DejaVu Sans", 6);
    p.setFont(s);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(0, 36, W, 12), Qt::AlignCenter, "colour tools");
    p.end();
    return img.save(argc > 1 ? argv[1] : "Lumicor_Ital_Logo_100W_high.png") ? 0 : 1;
}
