#include "platform/ui/root.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>

namespace cw {

namespace {
double g_text_font_size = 10;
double g_axes_font_size = 10;
}  // namespace

Rgb default_control_background() {
    QColor c = QApplication::palette().color(QPalette::Button);
    return {c.redF(), c.greenF(), c.blueF()};
}

double default_text_font_size() { return g_text_font_size; }
void set_default_text_font_size(double points) {
    if (points > 0) g_text_font_size = points;
}
double default_axes_font_size() { return g_axes_font_size; }
void set_default_axes_font_size(double points) {
    if (points > 0) g_axes_font_size = points;
}

Position screen_size() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {1, 1, 0, 0};
    QRect g = s->geometry();
    return {1, 1, g.width(), g.height()};
}

}  // namespace cw
