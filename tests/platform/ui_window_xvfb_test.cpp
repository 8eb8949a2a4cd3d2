// A real window on an X server: a dialog from its layout file, shown modal while its caller
// waits, captured from the screen to build/artifacts/ui_window_xvfb.png.
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "tests/support/dialog_support.h"
#include "tests/support/ui_support.h"
#include "tests/support/fixtures.h"

namespace cw::test {
namespace {

using XvfbWindowTest = UiTest;

// The work on the open window is queued first, because run_dialog returns only once an ending
// button has closed the dialog. The results come back through the locals captured by reference.
TEST_F(XvfbWindowTest, ADialogFromItsLayoutIsShownAndCaptured) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    struct Rec : WindowRecord {};
    // 0.8 * 255 = 204, so this is exactly the 255, 255, 204 expected of the frame's centre pixel.
    const Rgb cream{1, 1, 0.8};
    QImage shot;
    QRect frame_rect, ok_rect;
    soon([&] {
        Window w = find_window(kDialogLayout);
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        EXPECT_EQ(w.window_style(), "modal");
        shot = QGuiApplication::primaryScreen()->grabWindow(w.widget()->winId()).toImage();
        // These rectangles, relative to each control's parent, later serve as pixel positions in
        // the shot. That holds while both controls sit directly in the grabbed window at one pixel
        // per unit.
        frame_rect = w["frame_a"].widget()->geometry();
        ok_rect = w["pushbutton1"].widget()->geometry();
        // The click comes last, since it ends the dialog and the picture and rectangles need it
        // open.
        w["pushbutton1"].as<QPushButton>()->click();
    });
    Rec out = run_dialog(kDialogLayout, DialogRules{.ending_buttons = {"pushbutton1"}}, Rec{},
                         [&](Rec& h) {
                             h["text_title"].set_string("Monitor profile:");
                             h["text_title"].set_foreground_color({0.8, 0, 0});
                             h["text_title"].set_font_weight("bold");
                             h["edit_a"].set_string("/usr/share/color/icc/sRGB.icc");
                             h["edit_a"].set_background_color({1, 1, 1});
                             h["popupmenu_a"].set_value(2);
                             h["listfiles"].set_value(2);
                             h["checkbox_a"].set_value(1);
                             h["slider_a"].set_value(7);
                             h["edit_multi"].set_string({"line one", "line two"});
                             h["frame_a"].set_background_color(cream);
                             h["pushbutton_reset"].set_enable("off");
                             h["pushbutton1"].set_font_size(default_text_font_size() + 1);
                         });
    EXPECT_EQ(out.output, "OK");

    // A failed ASSERT in the queued function leaves only that function, so a missing picture is
    // caught here, before any pixel is read.
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QString::fromStdString(artifact_path("ui_window_xvfb.png").string())));
    EXPECT_EQ(shot.size(), QSize(420, 300));
    // The frame's colour reached the screen, and the OK button carries dark caption pixels.
    EXPECT_EQ(QColor(shot.pixel(frame_rect.center())), QColor(255, 255, 204));
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = ok_rect.top(); y <= ok_rect.bottom(); ++y)
        for (int x = ok_rect.left(); x <= ok_rect.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 80) ++dark;
    EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace cw::test
