// The print-test button with a scripted print test: the settings it forces before the
// analysis, the summary shown after it, and both kinds of cancel.
#include "main_window/print_test_launch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QImage>

#include <regex>

#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/image_io/image_io.h"
#include "platform/ui/axes_control.h"
#include "print_test/printestg.h"
#include "print_test/region_dialogs.h"
#include "print_test/region_input.h"
#include "state/choices.h"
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
        h.pltype = to_int(PlotType::Gamut3dLab);
        h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
        h["popupmenu_gamutmap_L"].set_value(2);
        h.intent_L = 1;
        main_window_dialogs().printestg = [this](const std::string& ini) {
            at_call = guidata<MainWindowState>(win);
            box1_enable_at_call = at_call["popupmenu_P1"].enable();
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
    std::string box1_enable_at_call;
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
    h.pltype = to_int(PlotType::ColourChart);
    h["popupmenu_pltype"].set_value(to_int(PlotType::ColourChart));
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
    h.pltype = to_int(PlotType::ColourChart);
    h["popupmenu_pltype"].set_value(to_int(PlotType::ColourChart));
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

// A round trip borrows box 1 and closes its popup; the launch leaves the round trip, and a
// cancel that puts the round trip back closes the box again with it.
TEST_F(PrintTestButton, ACancelDuringARoundTripLeavesBox1Closed) {
    answer = {kPrintTestCancelled, {}};
    operate("popupmenu_gamutmap_L", 6);  // round trip, perceptual
    ASSERT_EQ(h.roundtrip[0], 1);
    ASSERT_EQ(h["popupmenu_P1"].enable(), "off");
    press();
    EXPECT_EQ(box1_enable_at_call, "on") << "the launch left the round trip";
    EXPECT_EQ(h.intent_L, 5);
    EXPECT_EQ(h.roundtrip[0], 1);
    EXPECT_EQ(h.fulltemp(1), h.fulltemp(2)) << "box 1 still borrows box 2's profile";
    EXPECT_EQ(h["popupmenu_P1"].value(), 1);
    EXPECT_EQ(h["popupmenu_P1"].enable(), "off");
    EXPECT_EQ(h["popupmenu_P3"].enable(), "on");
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

// Reset defaults ends a print test shown, as another left intent or an image plot type does:
// the print-test colours go, no picture is named any more, and the left flow computes its
// own output again from the profiles chosen next.
TEST_F(PrintTestButton, ResetDefaultsEndsThePrintTestShown) {
    answer = {"chart_16.tif", summary};
    press();
    ASSERT_EQ(h.printest.on, 1);
    dialogs_.answers = {"Yes"};
    store(h);
    win["Reset_defaults"].as<QAction>()->trigger();
    h = guidata<MainWindowState>(win);
    EXPECT_EQ(h.printest.on, 0);
    EXPECT_EQ(colours(), (std::array<Rgb, 4>{h.defbg, h.defbg, h.defbg, h.defbg}));
    EXPECT_EQ(h.prtitle, "not selected");
    EXPECT_EQ(h["edit_printest"].string(), "not selected");

    operate("popupmenu_P1", 2);  // *sRGB
    operate("popupmenu_P2", 2);
    operate("popupmenu_gamutmap_L", 5);  // no transform: a print test would keep its summary
    EXPECT_EQ(h.printest.on, 0);
    EXPECT_EQ(h.outarg2->cols, kTargetCols) << "the left flow's own output";
    EXPECT_EQ(colours(), (std::array<Rgb, 4>{h.defbg, h.defbg, h.defbg, h.defbg}));
}


// ---- launched from a drawn view ---------------------------------------------------------------

// Box 1 *sRGB, box 2 a profile file, box 3 chained behind box 2 or *sRGB, box 4 *XYZ; the left
// intent Perceptual; the view 1 > 2 of one plot type.
struct LaunchState {
    const char* what;
    PlotType type;
    std::string box2;
    bool chained;
};

// What the user sees of a view, and the record's fields behind it. (The angles of a 3-D view
// are those of its axes: the record takes them from there at the next drawing.)
struct ShownView {
    int pltype = 0, pltin = 0, pltout = 0, lastplot = 0, lastm = 0, lastn = 0, outype = 0;
    std::array<int, 2> actival{};
    double satvar = 0, lightvar = 0;
    std::array<double, 4> zoomorig{};
    int printest = 0;
    double pltype_popup = 0, slider = 0;
    bool slider_shown = false, rotate_shown = false;
    std::array<double, 2> view{};
    std::array<double, 4> limits{};
    bool operator==(const ShownView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ShownView& v) {
    return os << "type " << v.pltype << " (popup " << v.pltype_popup << "), view " << v.pltin << " > " << v.pltout
              << ", active " << v.actival[0] << " > " << v.actival[1] << ", last " << v.lastplot << " " << v.lastm
              << " > " << v.lastn << ", axes view " << v.view[0] << "/"
              << v.view[1] << ", limits " << v.limits[0] << ".." << v.limits[1] << " x " << v.limits[2] << ".."
              << v.limits[3] << ", zoomorig " << v.zoomorig[0] << ".." << v.zoomorig[1] << ", satvar " << v.satvar
              << ", lightvar " << v.lightvar << ", slider " << v.slider << (v.slider_shown ? " shown" : " hidden")
              << ", rotate " << (v.rotate_shown ? "shown" : "hidden") << ", outype " << v.outype
              << ", print test " << v.printest;
}

// The print test from a view drawn by the real plot engine: the real colour engine and the real
// print test, its file chooser, selection and retry dialog scripted.
class PrintTestFromAView : public test::MainWindowTest {
protected:
    void SetUp() override {
        test::MainWindowTest::SetUp();
        set_bigplot_double({});
        h = set_montemp(h);
        previous_input_ = set_region_input([this](const Window&) { return gesture; });
        previous_retry_ = set_roi_try_again([](const std::string&, const std::string&, const std::string&) {
            return std::string("Cancel");
        });
        // A picture for the chooser to give: any picture, since no region of it is accepted.
        ASSERT_TRUE(write_image_file(Image8(90, 60, 3), (dir_ / "photo.png").string()).ok());
    }
    void TearDown() override {
        set_region_input(previous_input_);
        set_roi_try_again(previous_retry_);
        test::MainWindowTest::TearDown();
    }
    void press(const std::string& tag) {
        set_guidata(win, h);
        ASSERT_TRUE(callbacks("chromaweave").run(tag + "_Callback", h[tag]));
        h = guidata<MainWindowState>(win);
    }
    void choose(int box, int value, const std::string& file = "") {
        if (!file.empty()) {
            const fs::path p(file);
            dialogs_.multi_files.push_back({{p.filename().string()}, p.parent_path().string() + "/"});
        }
        const std::string tag = "popupmenu_P" + std::to_string(box);
        h[tag].set_value(value);
        press(tag);
    }
    // The boxes that differ chosen with no view shown (nothing is drawn meanwhile), then the
    // view drawn whole.
    void show(const LaunchState& s) {
        h.pltin = h.pltout = 0;
        h.actival = {0, 0};
        if (h.fulltemp(1) != "*sRGB") {
            h["popupmenu_gamutmap_L"].set_value(1);
            press("popupmenu_gamutmap_L");
            choose(1, 2);  // *sRGB
            choose(4, 5);  // *XYZ
        }
        if (h.fullname(2) != s.box2) choose(2, kChooseFile, s.box2);
        if ((h.profile(3) == kBox3Chain) != s.chained) choose(3, s.chained ? kBox3Chain : 2);
        h["popupmenu_pltype"].set_value(to_int(s.type));
        h.lastm = h.lastn = 0;
        press("pushbutton_view_L");
        ASSERT_EQ(h.pltOK, 1) << s.what;
    }
    gfx::Handle plot_axes() const { return axes_of(h["axes1"]); }
    // The preview's pixels (0..255), in storage order; empty when it shows no picture.
    std::vector<int> preview() const {
        for (gfx::Handle c : gfx::children_of(axes_of(h["axes2"]))) {
            if (gfx::type_of(c) != "image") continue;
            const gfx::Value data = gfx::get(c, "CData");
            std::vector<int> px;
            if (const Image8* im = data.image8())
                for (uint8_t v : im->data) px.push_back(v);
            else if (const ColorArray* a = data.array())
                for (double v : a->data) px.push_back(static_cast<int>(std::lround(v * 255)));
            return px;
        }
        return {};
    }
    ShownView shown() const {
        ShownView v{h.pltype, h.pltin, h.pltout, h.lastplot, h.lastm, h.lastn, h.outype, h.actival,
                    h.satvar, h.lightvar, h.zoomorig, h.printest.on, h["popupmenu_pltype"].value(),
                    h["slider_sat"].value(), h["slider_sat"].visible(), h["toggle_autorotate"].visible()};
        v.view = gfx::view(plot_axes());
        v.limits = gfx::axis_limits(plot_axes());
        return v;
    }
    // The plot and the preview as they are drawn, the time of the drawing left out.
    QImage picture() const {
        static const std::regex date(R"(\d\d-[A-Z][a-z][a-z]-\d{4} \d\d:\d\d:\d\d)");
        const gfx::Handle fig = gfx::ancestor_figure(plot_axes());
        std::vector<std::pair<gfx::Handle, std::string>> dated;
        for (gfx::Handle t : gfx::findobj(fig, "Type", "text")) {
            const std::string text = gfx::get_text(t, "String");
            if (!std::regex_search(text, date)) continue;
            dated.push_back({t, text});
            gfx::set(t, "String", std::regex_replace(text, date, "(date)"));
        }
        const QImage img = gfx::render_figure(fig, QSize(480, 360));
        for (const auto& [t, text] : dated) gfx::set(t, "String", text);
        return img;
    }
    void save(const QImage& img, const std::string& name) const {
        img.save(QString::fromStdString(test::artifact_path(name).string()));
    }

    RegionGesture gesture;

private:
    RegionInput previous_input_;
    RoiTryAgainFn previous_retry_;
};

// The launch switches a CMYK box 2 to a built-in RGB profile and its replays recompute and
// redraw the view: every transform they make is one that the engine takes. (A 3-D view is
// launched from in the next test.)
TEST_F(PrintTestFromAView, NoLaunchStateEndsInAnEngineFailure) {
    const LaunchState states[] = {
        {"a*b* L* steps, CMYK", PlotType::AbGamutLSteps, test::kCmykFile, false},
        {"a*b* HSL L, CMYK, chained", PlotType::AbGamutMapHslL, test::kCmykFile, true},
        {"a*b* L* steps, RGB, chained", PlotType::AbGamutLSteps, test::kAdobeFile, true},
        {"a*b* HSL L, RGB", PlotType::AbGamutMapHslL, test::kAdobeFile, false},
    };
    for (const LaunchState& s : states) {
        SCOPED_TRACE(s.what);
        show(s);
        dialogs_.shown.clear();
        log_.clear();
        press("pushbutton_printest");  // the file chooser cancelled
        ASSERT_EQ(dialogs_.of_kind("open").size(), 1u) << "the print test ran";
        EXPECT_FALSE(dialogs_.showed("icctrans.dll failure: bad profile format?"));
        EXPECT_FALSE(log_.contains("Call to icctrans.dll fails"));
        EXPECT_EQ(h.printest.on, 0);
        EXPECT_EQ(h.pltOK, 1);
    }
}

// Every kind of cancel gives back the view shown before the launch as it was: plot type,
// slider, 3-D angles, axis limits, preview, and the picture.
TEST_F(PrintTestFromAView, ACancelDrawsTheViewAgainAsItWas) {
    enum class Cancel { Chooser, RetryDialog, MainWindow };
    const struct {
        const char* what;
        LaunchState state;
        Cancel cancel;
    } cases[] = {
        {"HSL L with the lightness moved, Escape in the chooser",
         {"", PlotType::AbGamutMapHslL, test::kCmykFile, false}, Cancel::Chooser},
        {"L* steps zoomed, Cancel in Unsuitable ROI", {"", PlotType::AbGamutLSteps, test::kCmykFile, false},
         Cancel::RetryDialog},
        {"3-D turned, a click on the main window", {"", PlotType::Gamut3dLab, test::kCmykFile, true},
         Cancel::MainWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.state);
        // The user's own view of it.
        switch (c.state.type) {
            case PlotType::AbGamutMapHslL: operate("slider_sat", 0.3); break;
            case PlotType::AbGamutLSteps: gfx::axis_limits(plot_axes(), {-40, 60, -50, 30}); break;
            default: gfx::view(plot_axes(), 20, 35); break;
        }
        ASSERT_EQ(h.pltOK, 1);
        const ShownView before = shown();
        const QImage before_picture = picture();
        if (c.cancel != Cancel::Chooser) dialogs_.files.push_back(FileChoice{"photo.png", dir_.path().string() + "/"});
        // A region of the wrong shape, or a press in another window.
        gesture = c.cancel == Cancel::RetryDialog ? RegionGesture{RegionGesture::Kind::Drag, {5, 5}, {50, 20}}
                                                  : RegionGesture{RegionGesture::Kind::OtherWindow};
        dialogs_.shown.clear();
        press("pushbutton_printest");
        ASSERT_EQ(h.prtitle, "not selected") << "cancelled";
        EXPECT_FALSE(dialogs_.showed("icctrans.dll failure: bad profile format?"));
        EXPECT_EQ(shown(), before);
        const QImage after_picture = picture();
        EXPECT_TRUE(after_picture == before_picture) << "the picture drawn again";
        if (after_picture != before_picture) {
            save(before_picture, "printtest_cancel_before.png");
            save(after_picture, "printtest_cancel_after.png");
        }
    }
}

// The preview shows what its button says right after a print test: the measured colours, as
// a second press of the button shows them, not what the launch's replays drew under its
// forced settings (the target, read as box 2's values).
TEST_F(PrintTestFromAView, RightAfterAPrintTestThePreviewShowsTheMeasuredColours) {
    ColorArray summary(256, 832, 3);
    for (int r = 0; r < summary.rows; ++r)
        for (int c = 0; c < summary.cols; ++c)
            for (int k = 0; k < 3; ++k) summary(r, c, k) = 0.15 + 0.7 * ((r + 3 * c + 40 * k) % 101) / 100.0;
    main_window_dialogs().printestg = [&](const std::string&) { return PrintTestResult{"chart.tif", summary}; };
    for (const char* button : {"out_mapped", "out_raw"}) {
        SCOPED_TRACE(button);
        show({"3-D", PlotType::Gamut3dLab, test::kAdobeFile, false});
        press(button);
        press("pushbutton_printest");
        ASSERT_EQ(h.prtitle, "chart.tif");
        const std::vector<int> at_once = preview();
        press(button);
        EXPECT_FALSE(at_once.empty());
        EXPECT_TRUE(preview() == at_once) << "the preview drawn at once is the measured one";
        h["popupmenu_gamutmap_L"].set_value(2);  // ends the print test
        press("popupmenu_gamutmap_L");
    }
}

// A view that was failing before the launch, which the launch's replays drew: a cancel gives
// it back failing, as it was, with nothing of the launch's drawing (the area table) left.
TEST_F(PrintTestFromAView, ACancelGivesBackAFailingViewAsItWas) {
    const struct {
        const char* what;
        bool right;
    } cases[] = {{"box 1 without a profile, view 1 > 2", false},
                 {"box 3 chained and a right round trip, view 3 > 4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show({"a*b* L* steps", PlotType::AbGamutLSteps, test::kAdobeFile, c.right});
        if (c.right) {
            h["popupmenu_gamutmap_R"].set_value(7);  // round trip, relative colorimetric
            press("popupmenu_gamutmap_R");
            press("pushbutton_view_R");
        } else {
            h.fulltemp(1).clear();
            h.fullname(1).clear();
            h.iccname(1).clear();
            h.profile(1) = kChooseFile;
            h["popupmenu_P1"].set_value(kChooseFile);
            press("pushbutton_view_L");
        }
        ASSERT_EQ(h.pltOK, 0) << "the view fails before the launch";
        const gfx::Handle fig = gfx::ancestor_figure(plot_axes());
        const size_t axes_before = gfx::findobj(fig, "Type", "axes").size();
        const QImage before_picture = picture();
        dialogs_.shown.clear();
        press("pushbutton_printest");  // the file chooser cancelled
        ASSERT_EQ(dialogs_.of_kind("open").size(), 1u) << "the print test ran";
        EXPECT_EQ(h.pltOK, 0);
        EXPECT_EQ(gfx::findobj(fig, "Type", "axes").size(), axes_before) << "no area table left";
        const QImage after_picture = picture();
        EXPECT_TRUE(after_picture == before_picture) << "the failing view as it was";
        if (after_picture != before_picture) {
            save(before_picture, "printtest_failing_cancel_before.png");
            save(after_picture, "printtest_failing_cancel_after.png");
        }
        h["popupmenu_gamutmap_R"].set_value(1);
        press("popupmenu_gamutmap_R");
        h.fulltemp(1).clear();  // show() chooses box 1 again
    }
}

}  // namespace
}  // namespace cw
