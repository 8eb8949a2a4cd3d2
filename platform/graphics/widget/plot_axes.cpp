#include "platform/graphics/widget/plot_axes.h"

#include <QEvent>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/figure_canvas.h"

namespace cw {

PlotAxes::PlotAxes(QWidget* parent) : QWidget(parent) {}

PlotAxes::~PlotAxes() { gfx::delete_object(axes_); }

gfx::Handle PlotAxes::figure() { return FigureCanvas::of(this)->figure(); }

gfx::Handle PlotAxes::axes() {
    if (gfx::is_valid(axes_)) return axes_;
    const gfx::Handle fig = figure();
    gfx::Options opts;
    if (window() != this) {
        synced_ = widget_position();
        opts.push_back({"Position", synced_});
        // a window resized around a widget of fixed size changes its normalized position
        window()->installEventFilter(this);
    }
    axes_ = gfx::axes(fig, opts);
    return axes_;
}

std::vector<double> PlotAxes::widget_position() const {
    const QWidget* w = window();
    const double W = std::max(1, w->width()), H = std::max(1, w->height());
    const QPoint at = mapTo(w, QPoint(0, 0));
    return {at.x() / W, (H - at.y() - height()) / H, width() / W, height() / H};
}

void PlotAxes::follow_geometry() {
    if (!gfx::is_valid(axes_) || window() == this) return;
    // a Position the program set is left alone
    if (gfx::get_vector(axes_, "Position") != synced_) return;
    synced_ = widget_position();
    gfx::set(axes_, "Position", synced_);
}

bool PlotAxes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize) follow_geometry();
    return QWidget::eventFilter(watched, event);
}

void PlotAxes::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    follow_geometry();
}

void PlotAxes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    follow_geometry();
}

}  // namespace cw
