// The monitor-profile and profile-folder dialogs on a real screen at the three text sizes of
// the font menu: every text fits its control, and the captures are left in build/artifacts/.
#include <gtest/gtest.h>

#include "main_window/dialogs/mon_prof.h"
#include "main_window/dialogs/profile_folder.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using MainWindowDialogsOnScreen = ProgramWindowTest;

TEST_F(MainWindowDialogsOnScreen, TextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture("chromaweave_mon_prof", dfz, [] {
            chromaweave_mon_prof(0, "/usr/share/color/icc/colord/AdobeRGB1998.icc",
                                 "/usr/share/color/icc/", 2, CW_BINARY_DIR "/bin/");
        }, "pushbutton2");
        check_and_capture("chromaweave_profile_folder", dfz, [] {
            chromaweave_profile_folder(0, "/usr/share/color/icc/colord/");
        }, "pushbutton2");
    }
}

}  // namespace
}  // namespace cw::test
