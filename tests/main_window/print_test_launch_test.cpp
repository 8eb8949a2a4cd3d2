// The print-test button with a scripted print test: the settings it forces before the
// analysis, the summary shown after it, and both kinds of cancel.
#include "main_window/print_test_launch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "print_test/printestg.h"
#include "tests/main_window/main_window_fixture.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::kCmykFile;
using test::kSrgbFile;

constexpr std::array<const char*, 4> kControls{"edit_printest", "pushbutton_printest", "frame_printest",
                                               "frame_printest2"};

class PrintTestButton : public test::MainWindowTest {
protected:
    void SetUp() override {
        test::MainWindowTest::SetUp();
        // The view's drawing succeeds.
        set_bigplot_double([this](MainWindowState s, int m, int n, std::array<int, 2> f) {
            plots.push_back({m, n, f});
            box2_drawn.push_back(s.fullname(2));
            s.pltOK = 1;
            s.lastm = m;
            s.lastn = n;
            return s;
        });
        // sRGB from a file in box 1 shown on its browse entry, a CMYK profile in box 2.
        h = choose_file(1, kSrgbFile);
        h = choose_file(2, kCmykFile);
        h["popupmenu_P1"].set_value(1);
        h.pltype = 1;
        h["popupmenu_pltype"].set_value(1);
        h["popupmenu_gamutmap_L"].set_value(2);
        h.intent_L = 1;
        main_window_dialogs().printestg = [this](const std::string& ini) {
            at_call = guidata<MainWindowState>(win);
            ini_seen = ini;
            return answer;
        };
        summary = ColorArray(256, 832, 3, 0.25);
    }
    MainWindowState choose_file(int n, const std::string& path) {
        const fs::path p(path);
        dialogs_.multi_files.push_back({{p.filename().string()}, p.parent_path().string() + "/"});
        Control pop = h["popupmenu_P" + std::to_string(n)];
        pop.set_value(kChooseFile);
        return n == 1 ? popupmenu_P1_Callback(pop, {}, h) : popupmenu_P2_Callback(pop, {}, h);
    }
    void press() {
        plots.clear();
        operate("pushbutton_printest", 0);
    }
    std::array<Rgb, 4> colours() const {
        std::array<Rgb, 4> c{};
        for (size_t i = 0; i < kControls.size(); ++i) c[i] = h[kControls[i]].background_color();
        return c;
    }

    PrintTestResult answer;
    std::vector<std::string> box2_drawn;  // box 2's profile at each drawing
    MainWindowState at_call;
    std::string ini_seen;
    ColorArray summary;
};

TEST_F(PrintTestButton, ASummaryBecomesTheLeftOutputAndTheLeftViewShowsIt) {
    answer = {"chart_16.tif", summary};
    ASSERT_EQ(h.cmyk(2), 1);
    press();
    // Before the analysis: print-test mode, no transform, box 2 off its CMYK profile, box 1
    // off its browse entry, the boxes replayed.
    EXPECT_EQ(ini_seen, h.file_ini);
    EXPECT_EQ(at_call.printest.on, 1);
    EXPECT_EQ(at_call["popupmenu_gamutmap_L"].value(), 5);
    EXPECT_EQ(at_call.intent_L, 4);
    EXPECT_EQ(at_call.cmyk(2), 0);
    EXPECT_EQ(at_call.profile(2), 2);
    EXPECT_EQ(at_call.fulltemp(2), "*sRGB");
    EXPECT_EQ(at_call["popupmenu_P1"].value(), 2);
    EXPECT_EQ(at_call.actival, (std::array<int, 2>{0, 0}));

    // After it: the summary in the left view.
    EXPECT_EQ(h.prtitle, "chart_16.tif");
    EXPECT_EQ(h.outarg2, summary);
    EXPECT_EQ(h["edit_printest"].string(), "chart_16.tif");
    EXPECT_EQ(colours(), (std::array<Rgb, 4>{kPrintTestEditColour, kPrintTestButtonColour,
                                             kPrintTestFrameColour, kPrintTestFrameColour}));
    EXPECT_EQ(h.printest.on, 1);
    EXPECT_EQ(h.pltin, 1);
    EXPECT_EQ(h.pltout, 2);
    EXPECT_EQ(h.actival, (std::array<int, 2>{1, 2}));
    ASSERT_FALSE(plots.empty());
    EXPECT_EQ(plots.back(), (test::PlotRequest{1, 2, {1, 0}}));
    EXPECT_EQ(h.profile(2), 2) << "box 2 stays on its built-in profile";
    EXPECT_EQ(guidata<MainWindowState>(win).prtitle, "chart_16.tif") << "stored";
    EXPECT_FALSE(log_.contains("No window to find"));
}

TEST_F(PrintTestButton, AnImagePlotTypeGivesWayToTheGamutViewBeforeTheAnalysis) {
    answer = {"chart.tif", summary};
    h.pltype = 12;
    h["popupmenu_pltype"].set_value(12);
    h.ftarg = ColorArray(1, 1, 3);  // what an image type may leave: rebuilt
    press();
    EXPECT_EQ(at_call.pltype, 1);
    EXPECT_EQ(at_call["popupmenu_pltype"].value(), 1);
    EXPECT_EQ(at_call.ftarg->cols, kTargetCols);
    EXPECT_EQ(at_call.ftarg->rows, kTargetRows);
    EXPECT_FALSE(log_.contains("No window to find"));
}

TEST_F(PrintTestButton, TheVariableZonesAreNeutralBeforeTheAnalysis) {
    struct Case {
        double satvar, lightvar;
        double want_sat, want_light;
    };
    answer = {"chart.tif", summary};
    for (const Case& c : {Case{0.994, 0.506, 1, 0.5}, Case{0.995, 0.504, 0.995, 0.504}}) {
        SCOPED_TRACE(c.satvar);
        h.satvar = c.satvar;
        h.lightvar = c.lightvar;
        h = maketarg(Control(), h);
        const ColorArray before = h.ftarg;
        press();
        EXPECT_EQ(at_call.satvar, c.want_sat);
        EXPECT_EQ(at_call.lightvar, c.want_light);
        const ColorArray want = c.want_sat == c.satvar ? before : *maketarg(Control(), at_call).ftarg;
        EXPECT_EQ(at_call.ftarg, want);
        EXPECT_EQ(at_call["slider_sat"].background_color(), (Rgb{0.9, 0.9, 0.9}));
        EXPECT_EQ(at_call["text_sat"].font_weight(), "normal");
    }
}

// Every way a print test ends without a summary: what the launch changed comes back, and
// popups, record and settings file agree.
TEST_F(PrintTestButton, ACancelPutsBackWhatTheLaunchChanged) {
    answer = {kPrintTestCancelled, {}};
    // An image plot type and moved zones: the launch changes them too.
    h.pltype = 12;
    h["popupmenu_pltype"].set_value(12);
    h.satvar = 0.6;
    h.lightvar = 0.7;
    h = maketarg(Control(), h);
    h["slider_sat"].set_value(0.6);
    h["slider_sat"].set_background_color({1, 0.8, 0.8});
    h["text_sat"].set_font_weight("bold");
    h["edit_printest"].set_string(h.prtitle);
    store(h);
    const MainWindowState was = h;
    const std::array<Rgb, 4> colours_before = colours();
    const std::vector<std::string> keys{"profile_1", "profile_2", "fullname_1", "fullname_2", "cmyk"};
    std::vector<std::string> stored;
    for (const std::string& k : keys) stored.push_back(key(k));

    press();
    ASSERT_EQ(at_call.profile(2), 2) << "the launch did move box 2";
    ASSERT_EQ(at_call.pltype, 1);
    EXPECT_EQ(h.printest.on, 0);
    // The popups as they were, and the record with them.
    EXPECT_EQ(h["popupmenu_pltype"].value(), 12);
    EXPECT_EQ(h.pltype, 12);
    EXPECT_EQ(h["popupmenu_gamutmap_L"].value(), 2);
    EXPECT_EQ(h.intent_L, 1);
    EXPECT_EQ(h["popupmenu_P1"].value(), 1);
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
    EXPECT_EQ(h.profile(2), kLastFile);
    EXPECT_EQ(h.cmyk(2), 1);
    EXPECT_EQ(h.fullname(2), kCmykFile);
    EXPECT_EQ(h.fulltemp(2), was.fulltemp(2));
    EXPECT_EQ(h.fullname(1), was.fullname(1));
    // The zones, the target and the flows' results.
    EXPECT_EQ(h.satvar, 0.6);
    EXPECT_EQ(h.lightvar, 0.7);
    EXPECT_EQ(h.ftarg, was.ftarg);
    EXPECT_EQ(h.outarg2, was.outarg2);
    EXPECT_EQ(h["slider_sat"].value(), 0.6);
    EXPECT_EQ(h["slider_sat"].background_color(), (Rgb{1, 0.8, 0.8}));
    EXPECT_EQ(h["text_sat"].font_weight(), "bold");
    // The print test's title and colours.
    EXPECT_EQ(h.prtitle, was.prtitle);
    EXPECT_EQ(h["edit_printest"].string(), was.prtitle);
    EXPECT_EQ(colours(), colours_before);
    // The settings file.
    EXPECT_EQ(key("gamutmap_L"), "2");
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(key(keys[i]), stored[i]) << keys[i];
    EXPECT_EQ(guidata<MainWindowState>(win).profile(2), kLastFile) << "stored";
    EXPECT_TRUE(plots.empty()) << "nothing was drawn, so nothing is redrawn";
    EXPECT_FALSE(log_.contains("No window to find"));
}

// Box 3 takes box 2's profile, so the launch's replays redraw the view shown: after a cancel
// the view is drawn again from what came back.
TEST_F(PrintTestButton, WhenTheLaunchRedrewTheViewACancelDrawsItAgain) {
    answer = {kPrintTestCancelled, {}};
    h.profile(3) = kBox3Chain;
    h.pltin = 1;
    h.pltout = 2;
    h.actival = {1, 2};
    store(h);
    press();
    ASSERT_GE(plots.size(), 2u);
    EXPECT_EQ(box2_drawn.front(), "*sRGB") << "drawn under the launch's settings";
    EXPECT_EQ(plots.back(), (test::PlotRequest{1, 2, {1, 1}}));
    EXPECT_EQ(box2_drawn.back(), kCmykFile) << "drawn again with box 2 as it came back";
    EXPECT_EQ(h.actival, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(h.lastm, 1) << "the record knows the drawing";
}

TEST_F(PrintTestButton, ACancelWhileAPrintTestIsShownKeepsThatPrintTest) {
    answer = {"first.tif", summary};
    press();
    ASSERT_EQ(h.prtitle, "first.tif");
    const std::array<Rgb, 4> shown = colours();

    answer = {kPrintTestCancelled, {}};
    press();
    EXPECT_EQ(at_call.printest.on, 1);
    EXPECT_EQ(h.printest.on, 1);
    EXPECT_EQ(h["popupmenu_gamutmap_L"].value(), 5);
    EXPECT_EQ(h.intent_L, 4);
    EXPECT_EQ(h.outarg2, summary) << "the earlier summary is still the left output";
    EXPECT_EQ(h.prtitle, "first.tif");
    EXPECT_EQ(h["edit_printest"].string(), "first.tif");
    EXPECT_EQ(colours(), shown);
}

}  // namespace
}  // namespace cw
