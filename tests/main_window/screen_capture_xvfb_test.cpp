// Screen capture on a real screen: the saved picture of the main window has the window's size
// and shows what the screen shows, plot included; the save-screen dialog's texts fit at the
// three text sizes of the font menu. Pictures are left in build/artifacts/.
#include <QAction>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window/dialogs/save_screen.h"
#include "main_window/record_io.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/plot_axes.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

using SaveScreenOnScreen = ProgramWindowTest;

TEST_F(SaveScreenOnScreen, TextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TempDir dir;
    fs::create_directories(dir / "Results");
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture("save_screen_generic", dfz, [&dir] {
            save_screen_generic(1, "/tmp/", "cw_2026-12-10_14-05-09",
                                "Enter image editor pathname here.", "Save Chromaweave screen?",
                                (dir / "sRGB.icc").string());
        }, "pushbutton_cancel");
    }
}

// How far two pictures of one size differ: the mean of the channel differences, 0..255.
double mean_difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

class MainWindowOnScreen : public MainWindowTest {};

TEST_F(MainWindowOnScreen, TheSavedPictureIsTheMainWindowAsShownWithItsPlot) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // A plot in the main axes: a red-to-blue ramp.
    Image8 ramp(64, 64, 3);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            ramp(r, c, 0) = static_cast<uint8_t>(255 - 4 * c);
            ramp(r, c, 2) = static_cast<uint8_t>(4 * c);
        }
    gfx::image(win["axes1"].as<PlotAxes>()->axes(), ramp);
    win.show();
    ASSERT_TRUE(wait_exposed(win.widget()));
    const QImage on_screen = capture(win);

    const std::string shots = (dir_ / "shots").string() + "/";
    fs::create_directories(shots);
    write_file(h.file_ini, "[gamut]\nsave_dir = " + shots + "\n");
    h.fullname(1) = "*sRGB";
    store(h);
    soon([] {
        Window w = find_window("save_screen_generic");
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        type_into(w["edit_filename"], "main");
        click(w["pushbutton_yes"]);
    });
    win["Save_screen"].as<QAction>()->trigger();
    flush_deletes();

    const QImage saved(QString::fromStdString(shots + "main.png"), "PNG");
    ASSERT_FALSE(saved.isNull());
    saved.save(QString::fromStdString(artifact_path("screen_capture_main.png").string()));
    EXPECT_EQ(saved.size(), win.widget()->size());
    ASSERT_EQ(saved.size(), on_screen.size());
    EXPECT_LT(mean_difference(saved, on_screen), 2.0) << "the picture is what the screen shows";
    // The plot is in it: strongly red and strongly blue pixels inside the axes.
    const QRect axes = win["axes1"].widget()->geometry();
    int red = 0, blue = 0;
    for (int y = axes.top(); y <= axes.bottom(); y += 2)
        for (int x = axes.left(); x <= axes.right(); x += 2) {
            const QRgb p = saved.pixel(x, y);
            red += qRed(p) > 200 && qBlue(p) < 60 && qGreen(p) < 60;
            blue += qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

}  // namespace
}  // namespace cw::test
