// The raw-conversion options dialog on a real X server: centred on the screen, every text
// fitting its control at 8, 10 and 12 points, captured to build/artifacts/dcraw_params_*pt.png.
#include <QGuiApplication>
#include <QScreen>

#include "image_input/dcraw_params.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using DcrawParamsXvfb = ProgramWindowTest;

TEST_F(DcrawParamsXvfb, ShownCentredReadableAndCaptured) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // Copies on, at 16 bits: the JPEG choice shows disabled.
    RawConverterSettings d;
    d.delfile = 1;
    d.save = "png";
    d.bdep = " -6 ";
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        QRect window_rect;
        soon([&] {
            if (Window w = find_window(kDcrawParamsWindow)) window_rect = w.widget()->frameGeometry();
        });
        check_and_capture(kDcrawParamsWindow, dfz, [&] { EXPECT_EQ(dcraw_params(d).answer, "Convert"); },
                          "pushbutton_cont");
        // No calling window: centred on the screen.
        const QRect screen_rect = QGuiApplication::primaryScreen()->geometry();
        EXPECT_NEAR(window_rect.center().x(), screen_rect.center().x(), 2);
        EXPECT_NEAR(window_rect.center().y(), screen_rect.center().y(), 2);
    }
}

}  // namespace
}  // namespace cw::test
