#include "platform/graphics/widget/window_loops.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QCursor>
#include <QPointer>
#include <QRubberBand>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/core/waits.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/widget/axes_interaction.h"
#include "platform/graphics/widget/figure_canvas.h"
#include "platform/graphics/widget/plot_axes.h"

namespace cw {

namespace {

// Notices the window going away (closed, hidden or deleted) while a loop runs for it.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(QWidget* window) : window_(window) {
        if (!window_) return;
        window_->installEventFilter(this);
        connect(window_, &QObject::destroyed, this, [this] { gone(); });
    }
    // The window is gone or hidden: nothing to wait for.
    bool closed() const { return closed_ || !window_ || !window_->isVisible(); }
    // Called once when the window goes while the watch is alive.
    std::function<void()> on_close;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide) gone();
        return false;
    }

private:
    void gone() {
        if (closed_) return;
        closed_ = true;
        if (on_close) on_close();
    }
    QPointer<QWidget> window_;
    bool closed_ = false;
};

// Widgets that take a click for themselves (and run their callbacks); a plot under the pointer
// or the window's background does not.
bool takes_clicks(const QWidget* w, const QWidget* window) {
    for (; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const PlotAxes*>(w)) return false;
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabBar*>(w))
            return true;
    }
    return false;
}

int button_number(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
    }
}

bool is_modifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

// What the key types, or its lower-case name for keys that type nothing ("left", "f1").
std::string key_text(const QKeyEvent& k) {
    if (!k.text().isEmpty()) return k.text().toStdString();
    return QKeySequence(k.key()).toString().toLower().toStdString();
}

// The click's position in the current axes of the window's figure.
void locate(Click& c, const QWidget* window, QPointF pixel) {
    const FigureCanvas* canvas = FigureCanvas::find(window);
    if (!canvas) return;
    c.axes = gfx::get_handle(canvas->figure(), "CurrentAxes");
    if (!gfx::is_valid(c.axes)) return;
    const auto p = gfx::pixel_to_data(c.axes, pixel);
    c.x = p[0];
    c.y = p[1];
    c.inside = std::isfinite(c.x) && gfx::in_plot_box(c.axes, pixel);
}

// Takes the first click or key press in the window, application-wide so that it comes before
// the widgets' own handling.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* window, Click& out, QEventLoop& loop) : window_(window), out_(out), loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_) return false;
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !window_ || w->window() != window_) return false;
        if (t == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (is_modifier(k->key())) return false;  // half of a shift-click, not a key
            out_.ended = Click::End::Key;
            out_.key = key_text(*k);
        } else {
            if (takes_clicks(w, window_)) return false;
            const auto* m = static_cast<QMouseEvent*>(event);
            out_.ended = Click::End::Click;
            out_.button = button_number(m->button());
            locate(out_, window_, figure_pixel(w, m->position()));
        }
        done_ = true;
        loop_.quit();
        return true;
    }

private:
    QPointer<QWidget> window_;
    Click& out_;
    QEventLoop& loop_;
    bool done_ = false;
};

// A window pixel (origin at the window's top left) in the data units of the window's current
// axes; NaN without axes or for an axes seen in 3-D.
std::array<double, 2> data_point(const QWidget* window, QPointF pos) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const FigureCanvas* canvas = FigureCanvas::find(window);
    if (!canvas) return {nan, nan};
    const gfx::Handle ax = gfx::get_handle(canvas->figure(), "CurrentAxes");
    if (!gfx::is_valid(ax)) return {nan, nan};
    return gfx::pixel_to_data(ax, figure_pixel(window, pos));
}

// What follows a press that ended a wait in another window: its release, a double click and a
// context menu of the same press, and the moves in between, all of that window, go nowhere,
// so the control under the pointer does nothing of it. Goes at the next press or once the
// buttons are up.
class PressAftermath : public QObject {
public:
    explicit PressAftermath(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || !window_) {
            end();
            return false;
        }
        if (t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick && t != QEvent::MouseMove &&
            t != QEvent::ContextMenu)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_) return false;
        if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) end();
        return true;
    }

private:
    void end() {
        qApp->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> window_;
};

// The window of the program under the pointer when it is another one than `home` (tool tips
// and menus, which belong to any window, do not count).
QWidget* other_window_under_pointer(const QWidget* home) {
    QWidget* w = QApplication::topLevelAt(QCursor::pos());
    if (!w || w->window() == home) return nullptr;
    const Qt::WindowType type = w->window()->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup) return nullptr;
    return w->window();
}

// Takes the first press or key in any window; a press in the home window then follows the
// pointer with a rubber band until the button comes up. Input in another window never reaches
// its controls: a press or key there ends the wait, its wheel turns and shortcuts are dropped.
class DragFilter : public QObject {
public:
    DragFilter(QWidget* home, Drag& out, QEventLoop& loop) : home_(home), out_(out), loop_(loop) {}
    ~DragFilter() override { delete band_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || !home_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        QWidget* top = w->window();
        const QEvent::Type t = event->type();
        if (t == QEvent::Close && event->spontaneous() && w == top && top != home_) {
            // The window system asks another window to close: that ends the wait as a press
            // there would, and the request goes on to the window.
            out_.ended = Drag::End::Elsewhere;
            out_.elsewhere = top;
            finish();
            return false;
        }
        if (dragging_) {
            // The press's implicit grab brings moves and the release here, also from beyond
            // the window; nothing else reaches the window's widgets meanwhile.
            if (top != home_) return false;
            if (t == QEvent::MouseMove) {
                follow(static_cast<QMouseEvent*>(event)->globalPosition());
                return true;
            }
            if (t == QEvent::MouseButtonRelease) {
                const QPointF at = home_->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition());
                out_.ended = Drag::End::Drag;
                out_.to = data_point(home_, at);
                finish();
                return true;
            }
            if (t == QEvent::ShortcutOverride) event->accept();
            return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
                   t == QEvent::KeyPress || t == QEvent::ShortcutOverride;
        }
        if (t == QEvent::ShortcutOverride) {
            // Taken as a key for the widget, in every window: no shortcut or mnemonic runs, and
            // the key press follows.
            event->accept();
            return true;
        }
        if (top != home_ && t == QEvent::Wheel) return true;
        if (t == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (is_modifier(k->key())) return false;
            // The repeats of a key held since before the wait (the Return that closed the file
            // chooser) are no new input: taken, and the wait goes on.
            if (k->isAutoRepeat()) return true;
            out_.key = key_text(*k);
            // The keyboard stays with the window that had it, wherever the pointer is: a key
            // typed with the pointer over another window of the program is meant for that one.
            QWidget* other = top != home_ ? top : other_window_under_pointer(home_);
            if (!other) {
                out_.ended = Drag::End::Key;
                out_.from = out_.to = data_point(home_, home_->mapFromGlobal(QCursor::pos()));
            } else {
                out_.ended = Drag::End::Elsewhere;
                out_.elsewhere = other;
            }
            finish();
            return true;
        }
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
        const auto* m = static_cast<QMouseEvent*>(event);
        if (top != home_) {
            // Whatever it falls on: the control's callback would run inside this wait.
            out_.ended = Drag::End::Elsewhere;
            out_.elsewhere = top;
            finish();
            new PressAftermath(top);
            return true;
        }
        if (takes_clicks(w, top)) return false;
        dragging_ = true;
        out_.button = button_number(m->button());
        press_ = home_->mapFromGlobal(m->globalPosition());
        out_.from = data_point(home_, press_);
        band_ = new QRubberBand(QRubberBand::Rectangle, home_);
        follow(m->globalPosition());
        band_->show();
        return true;
    }

private:
    void follow(QPointF global) {
        if (!band_) return;
        const QPointF at = home_->mapFromGlobal(global);
        band_->setGeometry(QRectF(press_, at).normalized().toAlignedRect());
    }
    void finish() {
        done_ = true;
        delete band_;
        loop_.quit();
    }

    QPointer<QWidget> home_;
    Drag& out_;
    QEventLoop& loop_;
    bool done_ = false;
    bool dragging_ = false;
    QPointF press_;
    QPointer<QRubberBand> band_;
};

}  // namespace

Drag wait_for_drag(QWidget* window) {
    Drag out;
    if (window) window = window->window();
    WindowWatch watch(window);
    if (watch.closed()) return out;
    const WaitMark mark;
    QEventLoop loop;
    DragFilter filter(window, out, loop);
    watch.on_close = [&loop] { loop.quit(); };
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);
    // A window that went mid-drag ends the wait as closed, whatever the drag had reached.
    if (watch.closed()) {
        Drag closed;
        return closed;
    }
    return out;
}

Click wait_for_click(QWidget* window) { return wait_for_click(window, {}); }

Click wait_for_click(QWidget* window, const std::function<bool()>& go_on, double poll) {
    Click out;
    if (window) window = window->window();
    WindowWatch watch(window);
    if (watch.closed()) return out;
    if (go_on && !go_on()) {
        out.ended = Click::End::Cancelled;
        return out;
    }
    const WaitMark mark;
    QEventLoop loop;
    ClickFilter filter(window, out, loop);
    watch.on_close = [&loop] { loop.quit(); };
    QTimer ask;
    bool cancelled = false;
    if (go_on) {
        QObject::connect(&ask, &QTimer::timeout, &loop, [&] {
            if (go_on()) return;
            cancelled = true;
            loop.quit();
        });
        ask.start(static_cast<int>(std::lround(std::clamp(poll, 0.001, 1.0) * 1000)));
    }
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);
    ask.stop();
    // A click or key taken in the same round as the answer still counts.
    if (cancelled && out.ended == Click::End::Closed && !watch.closed()) out.ended = Click::End::Cancelled;
    return out;
}

void drawnow() {
    // posted updates first, so the repaints they ask for happen in this round
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool pause_window(QWidget* window, double seconds) {
    if (window) window = window->window();
    WindowWatch watch(window);
    if (watch.closed()) return false;
    if (seconds > 0) {
        const WaitMark mark;
        QEventLoop loop;
        watch.on_close = [&loop] { loop.quit(); };
        QTimer::singleShot(static_cast<int>(std::lround(std::min(seconds, 3600.0) * 1000)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    } else {
        QCoreApplication::processEvents();
    }
    return !watch.closed();
}

int run_frames(QWidget* window, double interval, const std::function<bool(int frame)>& frame) {
    QPointer<QWidget> guard(window ? window->window() : nullptr);
    int n = 0;
    while (guard && guard->isVisible() && frame(n)) {
        ++n;
        drawnow();
        if (!pause_window(guard, interval)) break;
    }
    return n;
}

}  // namespace cw
