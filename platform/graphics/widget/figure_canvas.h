// The figure of a window on screen. Every top-level window that holds plot axes gets one
// figure and one canvas: a widget covering the whole window, below its controls, that paints
// the figure's axes at their normalized positions (labels and titles reach outside the plot
// boxes, as axes do). The canvas lets mouse input through to the PlotAxes widgets above it.
#pragma once

#include <QPointF>
#include <QWidget>

#include "platform/graphics/model/object.h"

namespace cw {

class FigureCanvas : public QWidget {
    Q_OBJECT
public:
    // The canvas of the top-level window of `w`, with its figure, made on first use.
    static FigureCanvas* of(QWidget* w);
    // The same without making one: nullptr when the window has no canvas yet.
    static FigureCanvas* find(const QWidget* w);
    ~FigureCanvas() override;

    gfx::Handle figure() const { return figure_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FigureCanvas(QWidget* window);
    void follow_window();

    gfx::Handle figure_;
};

// A position in widget `w` as a figure pixel of its window (origin at the window's top left,
// the centre of the pixel the position falls on: a whole-pixel position plus 0.5).
QPointF figure_pixel(const QWidget* w, QPointF pos);

}  // namespace cw
