// The recent-files chooser and the About box on a real screen at the three text sizes of the
// font menu: every text fits its control, and the captures are left in build/artifacts/.
#include <gtest/gtest.h>

#include "settings/about.h"
#include "settings/recentfiles.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using SettingsDialogsOnScreen = ProgramWindowTest;

TEST_F(SettingsDialogsOnScreen, TextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RecentList list;
    for (int i = 1; i <= 12; ++i) {
        const std::string name = i == 4 ? "" : "Display " + std::to_string(i) + " calibrated D65 gamma 2.2.icc";
        list.lastfile.push_back(name.empty() ? "" : "/home/user/profiles/" + name);
        list.fileonly.push_back(name);
    }
    list.subtitle = "ICC Profile 2";
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture("readrecent", dfz, [&] { readrecent(list, "/icc/*.*", "Select"); },
                          "pushbutton_cancel");
        check_and_capture("about_lumicor", dfz, [] { about_lumicor("Chromaweave"); }, "closebutton");
    }
}

}  // namespace
}  // namespace cw::test
