#include "platform/graphics/widget/figure_canvas.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <unordered_map>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"

namespace cw {

namespace {

std::unordered_map<std::uint64_t, QPointer<FigureCanvas>>& canvases() {
    static std::unordered_map<std::uint64_t, QPointer<FigureCanvas>> m;
    return m;
}

// A change anywhere in a figure schedules one repaint of its canvas (Qt merges requests
// until the event loop runs, so a whole drawing costs one paint).
void repaint_figure(gfx::Handle fig) {
    auto it = canvases().find(fig.id);
    if (it != canvases().end() && it->second) it->second->update();
}

}  // namespace

FigureCanvas* FigureCanvas::of(QWidget* w) {
    if (FigureCanvas* c = find(w)) return c;
    return new FigureCanvas(w->window());
}

FigureCanvas* FigureCanvas::find(const QWidget* w) {
    return w->window()->findChild<FigureCanvas*>(QString(), Qt::FindDirectChildrenOnly);
}

QPointF figure_pixel(const QWidget* w, QPointF pos) {
    // the canvas covers its window, so window coordinates are figure pixels
    const QPointF p = w->mapTo(w->window(), pos);
    return {std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5};
}

FigureCanvas::FigureCanvas(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    figure_ = gfx::figure({{"Units", "pixels"}});
    canvases()[figure_.id] = this;
    gfx::set_change_listener(repaint_figure);
    window->installEventFilter(this);
    follow_window();
    lower();
    show();
}

FigureCanvas::~FigureCanvas() {
    canvases().erase(figure_.id);
    gfx::close(figure_);
}

void FigureCanvas::follow_window() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    gfx::set(figure_, "Position", {1, 1, double(std::max(1, window->width())), double(std::max(1, window->height()))});
}

bool FigureCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) follow_window();
    return QWidget::eventFilter(watched, event);
}

void FigureCanvas::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    gfx::RenderOptions opts;
    opts.fill_background = false;  // the window's own background shows between the axes
    gfx::paint_figure(img, figure_, opts);
    QPainter p(this);
    p.drawImage(0, 0, img);
}

}  // namespace cw
