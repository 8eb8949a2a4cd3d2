// The 3-D display options dialog on a real screen at the three text sizes of the font menu:
// every text fits its control, and the captures are left in build/artifacts/.
#include <gtest/gtest.h>

#include "plot/axis3d_dialog.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using Axis3dDialogOnScreen = ProgramWindowTest;

TEST_F(Axis3dDialogOnScreen, TextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture(kAxis3dWindow, dfz, [] {
            chromaweave_axis3d(4, 0.35, "left", 1, 3, 1, 0.85, 1);
        }, "pushbutton2");
    }
}

}  // namespace
}  // namespace cw::test
