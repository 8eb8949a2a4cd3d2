// The frame of one bigplot call: what it redraws, what it writes to the settings file and
// what it stores on the main window, with the plot-type branches replaced by recording doubles.
#include <gtest/gtest.h>

#include "plot/ab_maps.h"
#include "plot/drawing_memory.h"
#include "plot/plot_controls.h"
#include "plot/source_data.h"
#include "tests/plot/plot_fixture.h"

namespace cw::test {
namespace {

struct FrameCase {
    const char* name;
    std::array<int, 2> pltflag;
    bool other_view;  // the view's boxes differ from the last drawing's
    int pltype;
    bool main, preview;
};

class FrameTable : public PlotTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTable, RedrawsWritesAndStoresAsAsked) {
    const FrameCase& fc = GetParam();
    choose_type(plot_type(fc.pltype));
    h.pltype = h.lastplot = fc.pltype;
    h.lastm = 1;
    h.lastn = 2;
    h.pltres = 4;
    h.radio_ltsave = 1;
    h.transp = 1.0 / 3;
    h.transimg = 0.25;
    h.hslplot = 5;
    h.hslight = 0.45;
    h.vector = 0.2;
    h.zoomorig = {7, 8, 7, 8};
    mark_preview();
    mark_stored();
    const int m = fc.other_view ? 3 : 1, n = fc.other_view ? 4 : 2;

    MainWindowState r = bigplot(h, m, n, fc.pltflag);

    EXPECT_EQ(r.pltOK, 1);
    EXPECT_EQ(preview_redrawn(), fc.preview);
    ASSERT_EQ(calls.size(), fc.main ? 1u : 0u);
    EXPECT_EQ(engine_stored(), fc.main);
    if (fc.main) {
        EXPECT_EQ(calls[0].pltype, fc.pltype);
        EXPECT_EQ(calls[0].mplt, m);
        EXPECT_EQ(calls[0].nplt, n);
        EXPECT_EQ(calls[0].lastplot, 0) << "lastplot is 0 while the branch draws";
        EXPECT_EQ(r.lastplot, fc.pltype);
        EXPECT_EQ(r.lastm, m);
        EXPECT_EQ(r.lastn, n);
        EXPECT_NE(r.zoomorig, (std::array<double, 4>{7, 8, 7, 8}));
        // The record on the window is the one returned.
        EXPECT_EQ(stored().lastplot, r.lastplot);
        EXPECT_EQ(stored().zoomorig, r.zoomorig);
        EXPECT_EQ(gamut_keys(), (std::set<std::string>{
                                    "pltres=4", "light=1", "pltype=" + std::to_string(fc.pltype),
                                    "transparency=0.333", "transimg=0.25", "hslplot=5",
                                    "hslight=0.45", "vector=0.2"}));
    } else {
        EXPECT_EQ(r.lastm, 1);
        EXPECT_EQ(r.lastplot, fc.pltype);
        EXPECT_EQ(r.zoomorig, (std::array<double, 4>{7, 8, 7, 8}));
        EXPECT_TRUE(gamut_keys().empty());
    }
    EXPECT_FALSE(log_.contains("not available"));
    // The controls follow the plot type on every call, drawn or not.
    if (fc.pltype != 13) {
        EXPECT_EQ(win["popupmenu_pltres"].strings(), pltres_list(fc.pltype));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frame, FrameTable,
    ::testing::Values(FrameCase{"option_change", {1, 0}, false, 3, true, false},
                      FrameCase{"preview_button", {0, 1}, false, 3, false, true},
                      FrameCase{"preview_button_other_view", {0, 1}, true, 3, true, true},
                      FrameCase{"nothing_asked", {0, 0}, false, 7, false, false},
                      FrameCase{"nothing_asked_other_view", {0, 0}, true, 7, true, true},
                      FrameCase{"profile_box", {1, 1}, false, 5, true, true},
                      FrameCase{"option_change_other_view", {1, 0}, true, 10, true, true},
                      FrameCase{"gamut_3d", {1, 1}, false, 1, true, true},
                      FrameCase{"hue_lightness", {1, 0}, false, 6, true, false},
                      FrameCase{"image", {1, 1}, false, 11, true, true},
                      FrameCase{"profile_view", {0, 1}, false, 13, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotTest, ViewKeysAreWrittenInOneCallInOrderAndFormat) {
    choose_type(PlotType::HslContourMaps);
    h.pltres = 5;
    h.radio_ltsave = 1;
    h.transp = 1.0 / 3;
    h.transimg = 0.125;
    h.hslplot = 2;
    h.hslight = 0.35;
    h.vector = 0.75;
    std::vector<std::string> rows;
    for (const IniWriteRow& r : view_settings_rows(h)) {
        EXPECT_EQ(r.section, "gamut");
        EXPECT_EQ(r.subsection, "");
        rows.push_back(r.key + (is_text(r.value) ? "='" : "=") + n2s(r.value));
    }
    // Transparencies go as texts of three significant digits, the rest as numbers.
    EXPECT_EQ(rows, (std::vector<std::string>{"pltres=5", "light=1", "pltype=9",
                                              "transparency='0.333", "transimg='0.125",
                                              "hslplot=2", "hslight=0.35", "vector=0.75"}));
    bigplot(h, 1, 2, {1, 1});
    EXPECT_EQ(read_file(h.file_ini),
              "[gamut]\nhslight = 0.35\nhslplot = 2\nlight = 1\npltres = 5\npltype = 9\n"
              "transimg = 0.125\ntransparency = 0.333\nvector = 0.75\n");
}

TEST_F(PlotTest, UnregisteredPlotTypeDrawsAnEmptyPlotAndSaysSo) {
    set_plot_branch(9, {});
    choose_type(PlotType::HslContourMaps);
    gfx::line(ax1(), {0, 1}, {0, 1});
    mark_stored();
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_TRUE(log_.contains("Plot type 9 is not available yet"));
    EXPECT_TRUE(gfx::children_of(ax1()).empty());
    EXPECT_EQ(r.pltOK, 1);
    EXPECT_EQ(r.lastplot, 9);
    EXPECT_TRUE(engine_stored());
    EXPECT_EQ(gamut_keys().size(), 8u);
}

TEST_F(PlotTest, NoViewChangesNothing) {
    Control rot = win["toggle_autorotate"];
    rot.set_visible(true);
    rot.set_value(1);
    mark_stored();
    MainWindowState r = bigplot(h, 0, 0, {1, 1});
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_TRUE(rot.visible());
    EXPECT_EQ(rot.value(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(engine_stored());
    EXPECT_TRUE(gamut_keys().empty());
}

TEST_F(PlotTest, NeitherBoxHasDataEndsBeforeThePreview) {
    choose_type(PlotType::AbGamutLSteps);
    h.ftarg = ColorArray();
    h.outarg2 = ColorArray();
    mark_preview();
    mark_stored();
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_TRUE(log_.contains("No input or output target."));
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_TRUE(gfx::children_of(ax2()).empty()) << "cleared, not redrawn";
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(engine_stored());
    EXPECT_TRUE(gamut_keys().empty());
}

// Failures inside the drawing: nothing remembered, written or stored, pltOK 0, and the image
// cache no longer describes a drawing.
TEST_F(PlotTest, BranchFailureEndsTheDrawingWithoutWriteBack) {
    choose_type(PlotType::Image);
    h.imgstate = {1, 1};
    branch_ok = false;
    mark_stored();
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_EQ(r.lastplot, 0);
    EXPECT_EQ(r.imgstate[0], 0);
    EXPECT_FALSE(engine_stored());
    EXPECT_TRUE(gamut_keys().empty());
}

// A branch that finds no main axes has drawn nothing: it says so, as it does for any other
// reason it stops, and the frame skips the common end.
TEST_F(PlotTest, EveryBranchWithoutItsAxesReportsFailure) {
    PlotContext ctx;
    ctx.mplt = 1;
    ctx.nplt = 2;
    ctx.intarg = ctx.outarg = h.ftarg;
    h.inprof = h.outprof = "*sRGB";
    MainWindowState bare = h;
    bare.window = Window();  // no window: no axes1
    for (const auto& [type, branch] : builtin_plot_branches()) {
        MainWindowState r = bare;
        r.pltype = type;
        EXPECT_FALSE(branch(r, ctx)) << "plot type " << type;
    }
}

TEST_F(PlotTest, FailedPreviewConversionEndsTheDrawing) {
    choose_type(PlotType::AbGamutLSteps);
    h.outype = 2;
    h.imgstate = {1, 1};
    FailingEngine engine("*LabD65  -o");
    mark_stored();
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_EQ(engine.calls.size(), 1u);
    EXPECT_TRUE(log_.contains("Drawing stopped"));
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_EQ(r.imgstate[0], 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(engine_stored());
    EXPECT_TRUE(gamut_keys().empty());
}

TEST_F(PlotTest, FailedChartConversionEndsTheDrawing) {
    choose_type(PlotType::ColourChart);
    h.ftarg2 = ColorArray(4, 6, 3, 50.0);
    h.imgstate = {1, 1};
    FailingEngine engine("-i *LabD65 -o");
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_EQ(r.imgstate[0], 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(gamut_keys().empty());
}

TEST_F(PlotTest, FailedSettingsWriteIsLoggedAndTheRecordStillStored) {
    choose_type(PlotType::AbGamutLSteps);
    h.file_ini = dir_.path().string();  // a folder: the write cannot succeed
    mark_stored();
    MainWindowState r = bigplot(h, 1, 2, {1, 0});
    EXPECT_TRUE(log_.contains("Settings not written"));
    EXPECT_EQ(r.pltOK, 1);
    EXPECT_TRUE(engine_stored());
    EXPECT_EQ(stored().lastplot, 3);
}

TEST_F(PlotTest, GreyScaleOutputImageEndsWithTheWarning) {
    choose_type(PlotType::Image);
    h.ftarg2 = ColorArray(20, 30, 3, 0.5);
    h.outarg2 = ColorArray(20, 30, 1, 0.5);
    mark_preview();
    MainWindowState r = bigplot(h, 1, 2, {1, 1});
    auto timed = dialogs_.of_kind("timed");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].lines, std::vector<std::string>{"B&W image: cannot proceed"});
    EXPECT_EQ(timed[0].title, "B&W image warning");
    EXPECT_EQ(timed[0].icon, MsgIcon::Warn);
    EXPECT_EQ(timed[0].seconds, 2);
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_TRUE(gfx::children_of(ax2()).empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(gamut_keys().empty());
}

TEST_F(PlotTest, GamutViewsGetFacetsColumnsAndRenderer) {
    choose_type(PlotType::Gamut3dInOut);
    const gfx::Handle fig = gfx::ancestor_figure(ax1());
    struct Case { int pltres, opengl, nfacet; const char* renderer; };
    for (Case c : {Case{1, 1, 36, "opengl"}, Case{3, 0, 36, "zbuffer"}, Case{2, 1, 72, "opengl"},
                   Case{6, 0, 72, "zbuffer"}}) {
        calls.clear();
        h.pltres = c.pltres;
        h.OpenGL = c.opengl;
        bigplot(h, 1, 2, {1, 0});
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].nfacet, c.nfacet) << "pltres " << c.pltres;
        EXPECT_EQ(calls[0].pltzone, 128u);
        EXPECT_EQ(gfx::get_text(fig, "Renderer"), c.renderer);
    }
}

TEST_F(PlotTest, OutOfRangeChoicesFallBackToTheFirstEntry) {
    MainWindowState r = checked_plot_choices(h, 14);
    EXPECT_EQ(r.pltype, 1);
    EXPECT_TRUE(log_.contains("Plot type 14 is out of range 1 to 13: plot type 1 is drawn"));

    choose_type(PlotType::Gamut3dLab);
    h.pltres = 9;
    r = bigplot(h, 1, 2, {1, 1});
    EXPECT_TRUE(log_.contains("pltres = 9 is out of range 1 to 6: pltres = 1 is used"));
    EXPECT_EQ(r.pltres, 1);
    EXPECT_EQ(win["popupmenu_pltres"].value(), 1);
    EXPECT_TRUE(gamut_keys().count("pltres=1"));

    // An out-of-range difplt would have made an image plot three-dimensional.
    choose_type(PlotType::Image);
    h.difplt = 40;
    h.ftarg2 = ColorArray(8, 8, 3, 0.5);
    r = bigplot(h, 1, 2, {1, 0});
    EXPECT_EQ(r.difplt, 1);
    EXPECT_EQ(r.plt3d, 0);
}

// Each option list: a stored number past its last entry (or below the first) shows entry 1.
TEST_F(PlotTest, OutOfRangeOptionOfEachPlotTypeShowsItsFirstEntry) {
    struct Case {
        int pltype, difplt;
        int MainWindowState::*field;
        const char* name;
        int bad;
        const char* popup;
        int entries;  // of the list shown
    };
    using S = MainWindowState;
    const Case cases[] = {
        {3, 1, &S::lab2dg, "lab2dg", 3, "popupmenu_pltres", 2},
        {4, 1, &S::lab2dv, "lab2dv", 5, "popupmenu_pltres", 4},
        {5, 1, &S::difplt, "difplt", 0, "popupmenu_pltres", 22},
        {6, 1, &S::HLview, "HLview", 5, "popupmenu_HL", 4},
        {7, 1, &S::xycolor, "xycolor", 5, "popupmenu_pltres", 4},
        {8, 1, &S::xycolor, "xycolor", -1, "popupmenu_pltres", 4},
        {9, 1, &S::hslplot, "hslplot", 7, "popupmenu_pltres", 6},
        {10, 1, &S::bwplot, "bwplot", 5, "popupmenu_pltres", 4},
        {11, 1, &S::colormap, "colormap", 5, "popupmenu_HL", 4},
        {11, 19, &S::gamdisp, "gamdisp", 4, "popupmenu_HL", 3},
    };
    h.ftarg2 = ColorArray(8, 8, 3, 0.5);
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " in type " + std::to_string(c.pltype);
        choose_type(plot_type(c.pltype));
        h.difplt = c.difplt;
        h.*c.field = c.bad;
        log_.clear();
        const MainWindowState r = bigplot(h, 1, 2, {1, 0});
        EXPECT_EQ(r.*c.field, 1) << what;
        EXPECT_EQ(win[c.popup].value(), 1) << what;
        EXPECT_TRUE(log_.contains(std::string(c.name) + " = " + std::to_string(c.bad) + " is out of range 1 to " +
                                  std::to_string(c.entries) + ": " + c.name + " = 1 is used"))
            << what;
        h.*c.field = 1;
    }
}

TEST_F(PlotTest, LeavingA3dViewKeepsItsAnglesAndHidesAutoRotate) {
    gfx::view(ax1(), 45, 30);
    h.lastplot = to_int(PlotType::Gamut3dLab);
    choose_type(PlotType::AbGamutLSteps);
    MainWindowState r = bigplot(h, 1, 2, {1, 0});
    EXPECT_EQ(r.azim, 45);
    EXPECT_EQ(r.elev, 30);
    EXPECT_FALSE(win["toggle_autorotate"].visible());

    gfx::view(ax1(), 100, 40);
    h.lastplot = to_int(PlotType::HueLightnessDifferences);
    h.lastHL = 4;
    choose_type(PlotType::Gamut3dLab);
    r = bigplot(h, 1, 2, {1, 0});
    EXPECT_EQ(r.HL_azim, 100);
    EXPECT_EQ(r.HL_elev, 40);
    EXPECT_EQ(r.azim, -30);
    EXPECT_TRUE(win["toggle_autorotate"].visible());
    EXPECT_EQ(win["toggle_autorotate"].value(), 0);
}

// The area table goes before the next drawing whatever the record says was drawn last: a
// record put back (a cancelled print test) may describe an earlier drawing, or a failed one.
TEST_F(PlotTest, AreaTableAxesGoBeforeTheNextDrawing) {
    const gfx::Handle fig = gfx::ancestor_figure(ax1());
    const gfx::Handle other = gfx::axes(fig, {{"Position", {0.8, 0.1, 0.15, 0.2}}});
    for (int lastplot : {3, -4, 5, 0}) {
        MainWindowState drawn = h;
        const gfx::Handle table = draw_area_table(drawn, ax1(), gfx::get_vector(ax1(), "Position"), {"a table"});
        h.lastplot = lastplot;
        choose_type(PlotType::XyDiagram);
        bigplot(h, 1, 2, {1, 0});
        EXPECT_FALSE(gfx::is_valid(table)) << "lastplot " << lastplot;
        EXPECT_TRUE(gfx::is_valid(ax1()));
        // A failed drawing clears the plot and the table with it.
        drawn = h;
        const gfx::Handle again = draw_area_table(drawn, ax1(), gfx::get_vector(ax1(), "Position"), {"a table"});
        MainWindowState empty_box = h;
        empty_box.fulltemp(1).clear();
        choose_type(PlotType::AbGamutLSteps);
        empty_box.lastplot = lastplot;
        bigplot(empty_box, 1, 2, {1, 1});
        EXPECT_FALSE(gfx::is_valid(again)) << "failed drawing, lastplot " << lastplot;
    }
    EXPECT_TRUE(gfx::is_valid(other)) << "axes that are no area table stay";
}

TEST_F(PlotTest, AxisModeOf3dPlotsFollowsTheOptions) {
    struct Case { int axis3d; const char* data_aspect; const char* box_aspect; };
    // Values outside 1..5 leave the mode of the case before them.
    for (Case c : {Case{1, "manual", "auto"}, Case{2, "manual", "auto"}, Case{3, "auto", "manual"},
                   Case{6, "auto", "manual"}, Case{0, "auto", "manual"},
                   Case{4, "manual", "manual"}, Case{5, "auto", "auto"}}) {
        h.axis3d = c.axis3d;
        gfx::make_current(ax1());
        set3daxis(h);
        EXPECT_EQ(gfx::get_text(ax1(), "DataAspectRatioMode"), c.data_aspect) << c.axis3d;
        EXPECT_EQ(gfx::get_text(ax1(), "PlotBoxAspectRatioMode"), c.box_aspect) << c.axis3d;
    }
}


// A view whose box has no profile yet is not drawn: a console line instead of handing the
// engine an empty profile name (its failure box), and nothing of the last drawing stays: the
// plot, its volumes and the preview are cleared, and the plot's title names the box. The 3-D
// gamut views draw an output box without a profile as a collapsed gamut; the header view
// shows whatever the boxes hold.
TEST_F(PlotTest, AViewWithoutAProfileIsClearedAndItsTitleNamesTheBox) {
    for (int t = 1; t <= 13; ++t) {
        for (int empty_box : {1, 2}) {
            SCOPED_TRACE("plot type " + std::to_string(t) + ", box " + std::to_string(empty_box));
            calls.clear();
            log_.clear();
            gfx::line(ax1(), {0, 1}, {0, 1});
            mark_preview();
            win["text_vol"].set_string("Gamut volumes of the last drawing");
            MainWindowState s = h;
            s.fulltemp(empty_box).clear();
            win["popupmenu_pltype"].set_value(t);
            MainWindowState r = bigplot(s, 1, 2, {1, 0});
            const bool needed = t != 13 && (empty_box == 1 || t > 2);
            const std::string line = "handles.fulltemp(" + std::to_string(empty_box) + ") missing";
            EXPECT_EQ(log_.contains(line), needed);
            EXPECT_EQ(calls.empty(), needed);
            if (!needed) continue;
            EXPECT_EQ(r.pltOK, 0);
            EXPECT_TRUE(gfx::children_of(ax1()).empty());
            EXPECT_EQ(gfx::get_text(ax1(), "Visible"), "off");
            EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "String"),
                      "Box " + std::to_string(empty_box) + " needs a profile to draw this view");
            EXPECT_TRUE(gfx::children_of(ax2()).empty()) << "the preview is cleared";
            EXPECT_EQ(win["text_vol"].string(), "");
        }
    }
}

// Box 3 on "Profile and output from box 2" lacks box 2's profile: the title names box 2.
TEST_F(PlotTest, AChainedBox3WithoutAProfileNamesBox2) {
    h.profile(3) = 8;
    h.fulltemp(2) = h.fulltemp(3) = "";
    choose_type(PlotType::AbGamutLSteps);
    bigplot(h, 3, 4, {1, 1});
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "String"),
              "Box 2 needs a profile to draw this view");
}

// A drawing that fails after the plot was cleared leaves no stale memory on the window: the
// next request of any control (here a plot option, [1 0]) redraws plot and preview whole, and
// the plot at its own limits, not at the 0..1 of the cleared axes.
TEST_F(PlotTest, AfterAFailedDrawingTheNextRequestRedrawsEverything) {
    draw = [this](MainWindowState&, const PlotContext&) {
        if (branch_ok) gfx::line(ax1(), {-50, 50}, {-40, 60});
    };
    choose_type(PlotType::AbGamutLSteps);
    ASSERT_EQ(bigplot(h, 1, 2, {1, 1}).pltOK, 1);
    const std::array<double, 4> drawn = gfx::axis_limits(ax1());
    branch_ok = false;
    MainWindowState r = bigplot(guidata<MainWindowState>(win), 1, 2, {1, 1});
    EXPECT_EQ(r.pltOK, 0);
    EXPECT_TRUE(gfx::children_of(ax2()).empty()) << "no preview beside a failed plot";
    EXPECT_EQ(stored().lastplot, 0);
    EXPECT_EQ(stored().lastm, 0);
    branch_ok = true;
    mark_preview();
    calls.clear();
    r = bigplot(stored(), 1, 2, {1, 0});
    EXPECT_EQ(r.pltOK, 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(preview_redrawn());
    EXPECT_EQ(gfx::axis_limits(ax1()), drawn);
}

}  // namespace
}  // namespace cw::test
