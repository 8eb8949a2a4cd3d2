// The engine's drawings in the main window on a real screen: the profile header view with its
// preview, captured to build/artifacts for a person to look at.
#include <gtest/gtest.h>

#include "colour/geticcontents.h"
#include "platform/shell/folders.h"
#include "plot/profile_info.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

TEST_F(PlotTest, ProfileViewInTheMainWindow) {
    set_plot_branch(13, profile_info);
    for (auto [b, path] : {std::pair{1, kSrgbFile}, std::pair{2, kCmykFile}}) {
        IccContents c = geticcontents(program_folder(), path);
        h.iccdesc(b) = c.iccdesc;
        h.iccname(b) = path.substr(path.rfind('/') + 1);
        h.fulltemp(b) = path;
    }
    h.cmyk(2) = 1;
    h.montemp = kSrgbFile;
    h.outype = 2;
    h.outarg2 = icctrans(h.ftarg, "-t1 -i " + kSrgbFile + " -b -o " + kCmykFile).data;
    ASSERT_EQ(h.outarg2.chans, 4);
    choose_type(13);
    win.show();
    ASSERT_TRUE(wait_exposed(win.widget()));

    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_EQ(r.pltOK, 1);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage shot = capture(win);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(artifact_path("plot_main_window_type13.png").string())));

    // The preview shows zone_s1 (red, fully saturated) through the CMYK profile: a red
    // that the press can print, so clearly red but duller than the screen's.
    const QRect pv = win["axes2"].widget()->geometry();
    const QColor c = shot.pixelColor(pv.center());
    EXPECT_GT(c.red(), 150);
    EXPECT_LT(c.green(), 110);
    EXPECT_LT(c.blue(), 110);
}

}  // namespace
}  // namespace cw::test
