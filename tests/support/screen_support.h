// Shared by the window tests that run on a real X server: the pointer moved by the X server's
// test input (xdotool) and where a slider's knob is.
#pragma once

#include <QPointF>
#include <QProcess>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>

#include <memory>

namespace cw::test {

// The knob of a horizontal slider, in the slider's own pixels.
inline QRect knob(QSlider* s) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.upsideDown = s->invertedAppearance();
    opt.state |= QStyle::State_Horizontal;
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
}

// A coordinate as xdotool takes it: whole pixels.
inline QString xdo_pixel(double v) { return QString::number(static_cast<int>(v)); }

// xdotool's commands for a left-button drag in the window `wid` from `a` over `mid` to `b`,
// all in the window's pixels.
inline QStringList xdotool_drag(const QString& wid, QPointF a, QPointF mid, QPointF b) {
    return {"mousemove", "--window", wid, xdo_pixel(a.x()), xdo_pixel(a.y()), "mousedown", "1",
            "mousemove", "--window", wid, xdo_pixel(mid.x()), xdo_pixel(mid.y()),
            "mousemove", "--window", wid, xdo_pixel(b.x()), xdo_pixel(b.y()), "mouseup", "1"};
}
// The same over the middle of the way.
inline QStringList xdotool_drag(const QString& wid, QPointF a, QPointF b) {
    return xdotool_drag(wid, a, (a + b) / 2, b);
}

// xdotool's commands for a left click at `p` in the window `wid`.
inline QStringList xdotool_click(const QString& wid, QPointF p) {
    return {"mousemove", "--window", wid, xdo_pixel(p.x()), xdo_pixel(p.y()), "click", "1"};
}

// xdotool started on `commands`; the test waits for it when it needs to.
inline std::unique_ptr<QProcess> start_xdotool(const QStringList& commands) {
    auto p = std::make_unique<QProcess>();
    p->start("xdotool", commands);
    return p;
}

}  // namespace cw::test
