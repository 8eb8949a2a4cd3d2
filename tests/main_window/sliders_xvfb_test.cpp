// The option sliders of the main window under a real pointer: clicks in the trough and drags of
// the knob, sent through the X server by xdotool, move the values the callbacks read (0..1),
// never Qt's integer steps.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main_window/record_io.h"
#include "platform/core/numfmt.h"
#include "plot/plot_controls.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/screen_support.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

// How the pointer acts on a slider: a left click in the trough at a share of its width, or
// a drag of the knob to a share of its width.
enum class Act { Trough, Drag };

struct SliderCase {
    const char* what;
    int pltype;
    const char* slider;
    Act act;
    double at;  // 0 the slider's left end, 1 its right end
    const char* readout_tag;
    const char* readout;
    std::function<void(const MainWindowState&)> check;
    size_t redraws;
};

class SlidersOnScreen : public MainWindowTest {
protected:
    // Runs xdotool on the main window: `steps` are its commands with coordinates inside the
    // window.
    void xdotool(const QStringList& steps) {
        QProcess p;
        p.start("xdotool", steps);
        ASSERT_TRUE(p.waitForFinished(scaled_ms(5000))) << "xdotool did not end";
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QString wid() const { return QString::number(win.widget()->winId()); }
    // A point of the slider, in the window's pixels.
    QPoint in_window(QSlider* s, QPoint p) const { return s->mapTo(win.widget(), p); }
    // Lets the X server's events arrive until `done` holds (at most 3 s, scaled_ms).
    void settle(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < scaled_ms(3000)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(SlidersOnScreen, TroughClicksAndDragsMoveTheValuesInZeroToOne) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const SliderCase cases[] = {
        // The knob stands at 1 - transp = 1 (right end): a click left of it steps down by 0.1.
        {"transparency, type 1", 1, "slider_transp", Act::Trough, 0.25, "text_transp",
         "Transparency 0.9",
         [this](const MainWindowState& s) {
             EXPECT_NEAR(s.transp, 0.1, 1e-9);
             EXPECT_EQ(key("transparency"), "0.1");
         },
         0},
        // The knob at 0 (left end), dragged to the middle.
        {"vectors, type 1", 1, "slider_vector", Act::Drag, 0.5, "text_vector", nullptr,
         [this](const MainWindowState& s) {
             EXPECT_GT(s.vector, 0.4);
             EXPECT_LT(s.vector, 0.6);
             EXPECT_EQ(h["text_vector"].string(),
                       "Vectors " + num2str_sig(round_half_away(100 * s.vector) / 100, 2));
         },
         1},
        // Image lightness 0.5 (the middle): a click right of the knob steps up by 0.1.
        {"image lightness, type 6", 6, "slider_transp", Act::Trough, 0.9, "text_transp",
         "Image lightness 0.6",
         [](const MainWindowState& s) { EXPECT_NEAR(s.hslight, 0.6, 1e-9); }, 1},
        // Dragged far past the right end: the slider's top, 1.
        {"vectors, type 3", 3, "slider_vector", Act::Drag, 1.5, "text_vector", "Vectors 1",
         [](const MainWindowState& s) { EXPECT_EQ(s.vectab, 1); }, 1},
    };
    win.show();
    ASSERT_TRUE(wait_exposed(win.widget()));
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.what);
        h.pltype = c.pltype;
        h = set_plot_controls(h);
        store(h);
        plots.clear();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* s = h[c.slider].as<QSlider>();
        ASSERT_TRUE(s && s->isVisible() && s->isEnabled());
        const double before = h[c.slider].value();
        const QRect k = knob(s);
        const QPoint target = in_window(s, {static_cast<int>(c.at * s->width()), s->height() / 2});
        if (c.act == Act::Trough) {
            ASSERT_FALSE(k.contains(s->mapFrom(win.widget(), target))) << "a click beside the knob";
            xdotool({"mousemove", "--window", wid(), QString::number(target.x()),
                     QString::number(target.y()), "click", "1"});
        } else {
            const QPoint from = in_window(s, k.center());
            const QPoint half = (from + target) / 2;
            xdotool({"mousemove", "--window", wid(), QString::number(from.x()),
                     QString::number(from.y()), "mousedown", "1", "sleep", "0.05", "mousemove",
                     "--window", wid(), QString::number(half.x()), QString::number(half.y()),
                     "sleep", "0.05", "mousemove", "--window", wid(), QString::number(target.x()),
                     QString::number(target.y()), "sleep", "0.05", "mouseup", "1"});
        }
        settle([&] { return h[c.slider].value() != before && !s->isSliderDown(); });
        const MainWindowState now = guidata<MainWindowState>(win);
        const double v = h[c.slider].value();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
        if (c.readout) {
            EXPECT_EQ(h[c.readout_tag].string(), c.readout);
        }
        c.check(now);
        EXPECT_EQ(plots.size(), c.redraws) << "redraws asked for";
        h = now;
    }
}

}  // namespace
}  // namespace cw::test
