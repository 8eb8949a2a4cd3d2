// The step-chart settings dialog and the region confirmation dialog on a real X server: the
// patch slider dragged by the X server's test input stores a whole number and shows it, and
// both dialogs as the screen shows them at three text sizes, with every text whole, are left
// in build/artifacts/.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/numfmt.h"
#include "print_test/multi_step_params.h"
#include "print_test/roi_selectview.h"
#include "settings/inifile.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

class RegionDialogsOnScreen : public ProgramWindowTest {
protected:
    TempConfigHome config_;
};

TEST_F(RegionDialogsOnScreen, ARealDragOfThePatchSliderStoresAWholeNumber) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    std::unique_ptr<QProcess> xdotool;
    std::unique_ptr<QTimer> poll;
    std::string text_after;
    double slider_after = 0;
    QElapsedTimer clock;
    soon([&] {
        Window w = find_window(kMultiStepWindow);
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        auto* s = w["slider_patches"].as<QSlider>();
        ASSERT_TRUE(s);
        // From the knob (at 20 of 2..50) to 0.8 of the slider's width.
        const QPoint from = s->mapTo(w.widget(), knob(s).center());
        const QPoint to = s->mapTo(w.widget(), QPoint(static_cast<int>(0.8 * s->width()), s->height() / 2));
        const QPoint mid((from.x() + to.x()) / 2, from.y());
        xdotool = start_xdotool(xdotool_drag(QString::number(w.widget()->winId()), from, mid, to));
        // Once the drag is over and its events are in, read what the dialog shows and go on.
        clock.start();
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&, w] {
            const bool done = xdotool->state() == QProcess::NotRunning && w["text_patches"].string() != "20 Patches";
            if (!done && clock.elapsed() < scaled_ms(4000)) return;
            poll->stop();
            text_after = w["text_patches"].string();
            slider_after = w["slider_patches"].value();
            click(w["pushbutton_cont"]);
        });
        poll->start(50);
    });
    const MultiStepResult r = multi_step_params({});
    if (xdotool) xdotool->waitForFinished(scaled_ms(5000));
    EXPECT_EQ(r.answer, "Continue");
    // 0.8 of the way along 2..50, give or take the knob's width.
    EXPECT_GT(r.sfrin.stepatch, 30);
    EXPECT_LT(r.sfrin.stepatch, 48);
    EXPECT_EQ(text_after, num2str(r.sfrin.stepatch) + " Patches");
    EXPECT_EQ(slider_after, r.sfrin.stepatch) << "the knob stands on the whole number";
    const IniReadResult back = ini_read((config_.path() / "Lumicor" / "chartbundle.ini").string(),
                                        {{"graywedge", "", "stepatch", "", std::string()}});
    EXPECT_EQ(text_of(back.values[0]), std::to_string(r.sfrin.stepatch)) << "stored as a whole number";
}

TEST_F(RegionDialogsOnScreen, BothDialogsTextsFitAtEveryTextSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const PatchChart chart = grid_chart(6, 4, 0.85);
    ChartPhotoSetup s;
    s.chart_width = 720;
    s.chart_height = 480;
    s.margin = 60;
    s.border = 50;
    const ChartPhoto photo = photograph_patch_chart(chart, s);
    const auto im = std::make_shared<const ImageArray>(to_image8(photo.image));
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture(kMultiStepWindow, dfz, [] { multi_step_params({}); }, "pushbutton_cancel");
        check_and_capture(kRoiSelectviewWindow, dfz, [&] {
            roi_selectview({photo.chart[0], photo.chart[1]}, {photo.chart[2], photo.chart[3]}, im, "chartbundle_1", 0.6,
                           std::string());
        }, "continuebutton");
    }
}

}  // namespace
}  // namespace cw::test
