// The plot area of a window: the widget class that layout files name for every axes.
//
// A PlotAxes stands for one axes of its window's figure; the axes' Position is the widget's
// rectangle in normalized window units, kept in step while the widget moves or resizes
// (until the program sets another Position). A change of the widget's text size changes
// every text size of the axes by as much. The figure is painted by the window's
// FigureCanvas beneath the controls, so the PlotAxes itself is transparent; it receives the
// mouse input over the plot: in the figure's zoom mode a dragged box or a click zooms (a
// right or shift click zooms out, a double click goes back), in its rotate mode a drag turns
// the view (axes_interaction.h).
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <array>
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
    // The axes' Position back to the widget's rectangle, kept in step with it again.
    void follow_widget();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Gesture { None, ZoomBox, Rotate };

    std::vector<double> widget_position() const;
    void follow_geometry();
    bool figure_mode(const char* name);

    Gesture gesture_ = Gesture::None;
    QPointF press_;                       // widget position of the press
    std::array<double, 2> press_view_{};  // the view when a rotation started
    QPointer<QWidget> band_;              // the zoom box while it is dragged

    gfx::Handle axes_;
    std::vector<double> synced_;  // the Position last taken from the widget
    double font_points_ = 0;      // the widget's text size the axes' texts last followed
};

}  // namespace cw
