// The plot area of a window: the widget class that layout files name for every axes.
//
// A PlotAxes stands for one axes of its window's figure; the axes' Position is the widget's
// rectangle in normalized window units, kept in step while the widget moves or resizes
// (until the program sets another Position). The figure is painted by the window's
// FigureCanvas beneath the controls, so the PlotAxes itself is transparent; it receives the
// mouse input over the plot.
#pragma once

#include <QWidget>

#include <vector>

#include "platform/graphics/model/object.h"

namespace cw {

class PlotAxes : public QWidget {
    Q_OBJECT
public:
    explicit PlotAxes(QWidget* parent = nullptr);
    ~PlotAxes() override;

    // The axes this widget shows, made in the window's figure on first use.
    gfx::Handle axes();
    // The figure of the widget's window.
    gfx::Handle figure();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<double> widget_position() const;
    void follow_geometry();

    gfx::Handle axes_;
    std::vector<double> synced_;  // the Position last taken from the widget
};

}  // namespace cw
