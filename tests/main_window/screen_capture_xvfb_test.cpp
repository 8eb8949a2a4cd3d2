// Screen capture on a real screen: the saved picture of the main window has the window's size
// and shows what the screen shows, plot included; the save-screen dialog's texts fit at the
// three text sizes of the font menu. Pictures are left in build/artifacts/.
#include <QAction>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The share of the pixels inside `r` where two pictures differ clearly.
double changed_share(const QImage& a, const QImage& b, const QRect& r) {
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            changed += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                           std::abs(qBlue(p) - qBlue(q)) > 30;
        }
    return static_cast<double>(changed) / (r.width() * r.height());
}

// A gamut-like solid in the main axes: hue around, lightness up, coloured by hue.
void draw_solid(gfx::Handle ax) {
    constexpr int n = 40;
    constexpr double pi = 3.14159265358979;
    Matrix a(n, n, 1), b(n, n, 1), L(n, n, 1);
    ColorArray rgb(n, n, 3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double light = 1.0 - static_cast<double>(i) / (n - 1);
            const double hue = 2 * pi * j / (n - 1);
            const double chroma = 80 * std::sin(pi * light);
            a(i, j) = chroma * std::cos(hue);
            b(i, j) = chroma * std::sin(hue);
            L(i, j) = 100 * light;
            for (int k = 0; k < 3; ++k)
                rgb(i, j, k) = std::clamp(
                    light + 0.55 * std::sin(pi * light) * std::cos(hue - 2 * pi * k / 3), 0.0, 1.0);
        }
    gfx::surface(ax, a, b, L, {{"CData", rgb}, {"FaceColor", "interp"}, {"EdgeColor", "none"}});
    gfx::set(ax, {{"XLim", {-100, 100}}, {"YLim", {-100, 100}}, {"ZLim", {0, 100}}});
    gfx::view(ax, -30, 20);
}

class MainWindowOnScreen : public MainWindowTest {};

TEST_F(MainWindowOnScreen, TheSavedPictureIsTheMainWindowAsShownWithItsPlot) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    win.show();
    ASSERT_TRUE(wait_exposed(win.widget()));
    const QImage empty = capture(win);
    draw_solid(win["axes1"].as<PlotAxes>()->axes());
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    // The drawn solid is in it, not an empty plot area.
    const QRect axes = win["axes1"].widget()->geometry();
    EXPECT_GT(changed_share(saved, empty, axes), 0.2);
}

}  // namespace
}  // namespace cw::test
