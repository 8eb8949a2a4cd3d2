// A data flow drawn as the user gets it: the real colour engine, the real plot engine, the
// view buttons. AdobeRGB into sRGB shows the sRGB solid inside the AdobeRGB wireframe.
#include <QAction>
#include <QImage>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "main_window/flows.h"
#include "main_window/plot_type.h"
#include "main_window/profile_boxes.h"
#include "main_window/zoom_views.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/ui/axes_control.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/crafted_profiles.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

const std::string kAdobe1998 = test::kSysIcc + "colord/AdobeRGB1998.icc";

class FlowView : public test::MainWindowTest {
protected:
    void press(const std::string& tag) {
        set_guidata(win, h);
        ASSERT_TRUE(callbacks("chromaweave").run(tag + "_Callback", h[tag]));
        h = guidata<MainWindowState>(win);
    }
    void save_picture(const std::string& name) {
        const gfx::Handle fig = gfx::ancestor_figure(axes_of(h["axes1"]));
        const QImage img = gfx::render_figure(fig, QSize(1000, 750));
        ASSERT_FALSE(img.isNull());
        ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path(name).string())));
    }
    // Chooses box `box`'s popup entry `value` (a file from the chooser when one is queued).
    void choose_box(int box, int value) {
        const std::string tag = "popupmenu_P" + std::to_string(box);
        h[tag].set_value(value);
        press(tag);
    }
    std::string plot_title() const {
        return gfx::get_text(gfx::get_handle(axes_of(h["axes1"]), "Title"), "String");
    }
    bool plot_empty() const { return gfx::children_of(axes_of(h["axes1"])).empty(); }
    bool preview_empty() const { return gfx::children_of(axes_of(h["axes2"])).empty(); }
    // The preview shows one colour all over (a box without data), or nothing.
    bool preview_uniform() const {
        for (gfx::Handle c : gfx::children_of(axes_of(h["axes2"]))) {
            if (gfx::type_of(c) != "image") continue;
            const gfx::Value data = gfx::get(c, "CData");
            const Image8* im = data.image8();
            if (!im) continue;
            for (int r = 0; r < im->rows; ++r)
                for (int col = 0; col < im->cols; ++col)
                    for (int k = 0; k < im->chans; ++k)
                        if ((*im)(r, col, k) != (*im)(0, 0, k)) return false;
        }
        return true;
    }
    // Box `box` takes the profile file `path` from the file chooser.
    void choose_file(int box, const std::string& path) {
        const fs::path p(path);
        dialogs_.multi_files.push_back({{p.filename().string()}, p.parent_path().string() + "/"});
        choose_box(box, kChooseFile);
    }
    // Plot type `type` chosen (the picture of the image type from the chooser), then what the
    // user sees: a new drawing, or a cleared plot whose title says why - never a failure box
    // or what was drawn before. Returns the title of a cleared plot, "" for a drawing.
    std::string choose_type_and_look(int type) {
        if (plot_type(type) == PlotType::Image)
            dialogs_.multi_files.push_back({{"coffee.png"}, std::string(CW_SOURCE_DIR) + "/tests/data/"});
        h["popupmenu_pltype"].set_value(type);
        press("popupmenu_pltype");
        EXPECT_EQ(h.pltype, type);
        EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no engine failure box";
        EXPECT_TRUE(dialogs_.of_kind("timed").empty()) << "no warning box";
        dialogs_.shown.clear();
        if (h.pltOK == 1) {
            EXPECT_FALSE(plot_empty());
            EXPECT_FALSE(preview_empty());
            return "";
        }
        EXPECT_TRUE(plot_empty()) << "nothing of the last drawing stands";
        EXPECT_TRUE(preview_empty());
        EXPECT_NE(plot_title(), "") << "the cleared plot says why";
        return plot_title();
    }
    // The axes (the preview: "axes2") hold a picture in shades of grey, and more than one shade.
    bool picture_grey(const char* axes = "axes2") const {
        bool grey = false, shades = false;
        for (gfx::Handle c : gfx::children_of(axes_of(h[axes]))) {
            if (gfx::type_of(c) != "image") continue;
            const gfx::Value data = gfx::get(c, "CData");
            const Image8* im = data.image8();
            const ColorArray* a = data.array();
            const int rows = im ? im->rows : a ? a->rows : 0, cols = im ? im->cols : a ? a->cols : 0;
            if ((im ? im->chans : a ? a->chans : 0) != 3) return false;
            auto at = [&](int r, int col, int k) { return im ? double((*im)(r, col, k)) : (*a)(r, col, k); };
            grey = true;
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < cols; ++col) {
                    if (at(r, col, 0) != at(r, col, 1) || at(r, col, 0) != at(r, col, 2)) return false;
                    shades = shades || at(r, col, 0) != at(0, 0, 0);
                }
        }
        return grey && shades;
    }
    // The volume of box `box` in the "Gamut volumes" text.
    double shown_volume(int box) const {
        const std::string tag = "(" + std::to_string(box) + ")  ";
        for (const std::string& line : h["text_vol"].strings())
            if (line.rfind(tag, 0) == 0) return std::stod(line.substr(tag.size()));
        ADD_FAILURE() << "no volume for box " << box;
        return 0;
    }
};

TEST_F(FlowView, AdobeRgbIntoSrgbShowsTheSrgbSolidInsideTheAdobeWireframe) {
    set_bigplot_double({});
    h.fulltemp(1) = h.fullname(1) = kAdobe1998;
    h.iccname(1) = "AdobeRGB1998.icc";
    h.fulltemp(2) = h.fullname(2) = h.iccname(2) = "*sRGB";
    h.intent_L = 1;
    h.pltres = 4;  // high resolution, smooth
    h.vol = 1;
    h.vector = 0.5;
    h = set_montemp(h);  // the start-up's monitor copy, which the preview maps through
    h = update_L(h, 0);
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    ASSERT_EQ(h.pltype, 1);
    // The output box holds what sRGB can show: sRGB's own volume, well inside AdobeRGB's.
    EXPECT_NEAR(shown_volume(2), 835800, 0.01 * 835800);
    EXPECT_GT(shown_volume(1), 1.4 * shown_volume(2));
    save_picture("type01_flow_adobe_to_srgb.png");

    press("pushbutton_topv");
    EXPECT_EQ(h["pushbutton_topv"].string(), "Last view");
    save_picture("type01_flow_adobe_to_srgb_top.png");
}

// Settings > Reset defaults empties every box: the last drawing (the chart's map) does not
// stay on screen, nor its preview or volumes; the plot says which box needs a profile, and a
// box chosen after it redraws the view.
TEST_F(FlowView, AViewWithoutItsProfilesIsClearedAndRedrawnAsTheBoxesFill) {
    set_bigplot_double({});
    h.fulltemp(1) = h.fullname(1) = kAdobe1998;
    h.fulltemp(2) = h.fullname(2) = h.iccname(2) = "*sRGB";
    h.vol = 1;
    h = set_montemp(h);
    h = update_L(h, 0);
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    ASSERT_NE(h["text_vol"].string(), "");
    h["popupmenu_pltype"].set_value(to_int(PlotType::ColourChart));
    press("popupmenu_pltype");
    ASSERT_FALSE(plot_empty());
    ASSERT_FALSE(preview_empty());

    dialogs_.answers = {"Yes"};
    set_guidata(win, h);
    win["Reset_defaults"].as<QAction>()->trigger();
    h = guidata<MainWindowState>(win);
    save_picture("reset_defaults_clears_the_view.png");
    const std::string box1 = "Box 1 needs a profile to draw this view";
    EXPECT_EQ(h["popupmenu_pltype"].value(), 1);
    EXPECT_TRUE(plot_empty());
    EXPECT_EQ(plot_title(), box1);
    EXPECT_TRUE(preview_empty());
    EXPECT_EQ(h["text_vol"].string(), "");

    press("pushbutton_view_L");
    EXPECT_EQ(h.pltOK, 0);
    EXPECT_TRUE(plot_empty());
    EXPECT_EQ(plot_title(), box1);
    EXPECT_TRUE(preview_empty());

    dialogs_.multi_files.push_back({{"sRGB.icc"}, test::kSysIcc});
    choose_box(1, kChooseFile);
    // A 3-D gamut view draws an output box without a profile collapsed at the origin.
    EXPECT_EQ(h.pltOK, 1);
    EXPECT_EQ(plot_title(), "");
    EXPECT_FALSE(plot_empty());
    choose_box(2, 2);  // *sRGB
    EXPECT_EQ(h.pltOK, 1);
    EXPECT_FALSE(plot_empty());
    EXPECT_FALSE(preview_empty());
    EXPECT_NEAR(shown_volume(2), 835800, 0.01 * 835800);
    save_picture("reset_defaults_then_boxes_chosen.png");
}

// After Reset defaults there is no drawing: Rotate, Top view, Reset view and Rescale wait for
// the next one, and the console names no box that the reset emptied on purpose. The next
// drawing gives them back, seen from the start view.
TEST_F(FlowView, AfterResetTheViewControlsWaitForTheNextDrawing) {
    set_bigplot_double({});
    h.fulltemp(1) = h.fullname(1) = kAdobe1998;
    h.fulltemp(2) = h.fullname(2) = h.iccname(2) = "*sRGB";
    h = set_montemp(h);
    h = update_L(h, 0);
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    const char* const kNeedDrawing[] = {"pushbutton_topv", "pushbutton_resv", "pushbutton_resc"};
    ASSERT_TRUE(h["toggle_autorotate"].visible());
    for (const char* tag : kNeedDrawing) ASSERT_EQ(h[tag].enable(), "on") << tag;

    log_.clear();
    dialogs_.answers = {"Yes"};
    set_guidata(win, h);
    win["Reset_defaults"].as<QAction>()->trigger();
    h = guidata<MainWindowState>(win);
    for (const std::string& line : log_.lines()) EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    EXPECT_EQ(h.pltOK, 0);
    EXPECT_EQ(h.plt3d, 0) << "no 3-D view to save";
    EXPECT_FALSE(h["toggle_autorotate"].visible());
    EXPECT_EQ(h["toggle_autorotate"].value(), 0);
    for (const char* tag : kNeedDrawing) EXPECT_EQ(h[tag].enable(), "off") << tag;
    EXPECT_EQ(h["pushbutton_topv"].string(), "Top view");

    dialogs_.multi_files.push_back({{"sRGB.icc"}, test::kSysIcc});
    choose_box(1, kChooseFile);
    choose_box(2, 2);  // *sRGB
    ASSERT_EQ(h.pltOK, 1);
    EXPECT_TRUE(h["toggle_autorotate"].visible());
    for (const char* tag : kNeedDrawing) EXPECT_EQ(h[tag].enable(), "on") << tag;
    EXPECT_EQ(h["pushbutton_topv"].string(), "Top view");
    EXPECT_EQ(gfx::view(axes_of(h["axes1"])), (std::array<double, 2>{-30, 20}));
}

// A source box whose profile does not read RGB values: the built-in L*a*b* and XYZ profiles,
// and files of every other colour space a source may hold (grey, L*u*v*, YCbCr, HSV, HLS,
// CMY, Yxy, six inks, L*a*b* and XYZ, an abstract profile). Every plot type either draws or
// says why it cannot, and none shows an engine failure box or what was drawn before. The
// target and a photograph are RGB values, which mean nothing read through such a profile; the
// chart is L*a*b*, so box 1 holds the chart's values in its own colour space, which the flow
// takes to box 2.
TEST_F(FlowView, EveryPlotTypeWithANonRgbSourceInBox1DrawsOrSaysWhy) {
    set_bigplot_double({});
    h = set_montemp(h);
    const std::string needs = "Box 1 needs an RGB profile to draw this view";
    struct Source {
        std::string name;  // the built-in's name, or the file
        int entry;         // the built-in's popup entry, or kChooseFile
    };
    std::vector<Source> sources = {{"*Lab", 3}, {"*LabD65", 4}, {"*XYZ", 5},
                                   {test::write_grey_profile(dir_ / "grey.icc", 0x6D6E7472), kChooseFile},  // 'mntr'
                                   {test::write_ink_profile(dir_ / "six_inks.icc", 6), kChooseFile},
                                   {test::write_abstract_profile(dir_ / "abstract.icc"), kChooseFile},
                                   {test::kSysIcc + "ITULab.icc", kChooseFile},
                                   {test::kSysIcc + "LCMSXYZI.ICM", kChooseFile}};
    const struct {
        const char* file;
        unsigned int space;
    } spaces[] = {{"luv.icc", 0x4C757620},  {"ycbcr.icc", 0x59436272}, {"hsv.icc", 0x48535620},
                  {"hls.icc", 0x484C5320},  {"cmy.icc", 0x434D5920},   {"yxy.icc", 0x59787920}};
    for (const auto& sp : spaces)
        sources.push_back({test::write_three_channel_profile(dir_ / sp.file, sp.space), kChooseFile});
    for (const Source& b : sources) {
        SCOPED_TRACE(b.name);
        choose_box(1, 2);  // *sRGB: a drawing to replace
        choose_box(2, 2);
        h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
        press("popupmenu_pltype");
        press("pushbutton_view_L");
        ASSERT_EQ(h.pltOK, 1);
        ASSERT_FALSE(plot_empty());

        if (b.entry == kChooseFile) choose_file(1, b.name);
        else choose_box(1, b.entry);
        EXPECT_EQ(h.fulltemp(1), b.name) << "taken, not refused";
        EXPECT_TRUE(dialogs_.of_kind("timed").empty());
        EXPECT_TRUE(dialogs_.of_kind("wait").empty());
        EXPECT_EQ(plot_title(), needs) << "the gamut view is cleared, not left standing";
        EXPECT_TRUE(plot_empty());
        dialogs_.shown.clear();
        for (int type = 1; type <= kPlotTypes; ++type) {
            SCOPED_TRACE(type);
            const bool draws = type == to_int(PlotType::ColourChart) || type == to_int(PlotType::ProfileInformation);
            EXPECT_EQ(choose_type_and_look(type), draws ? "" : needs);
            if (type == to_int(PlotType::ProfileInformation)) {
                EXPECT_TRUE(preview_uniform()) << "the target read through " << b.name << " is no preview";
            }
            if (type == to_int(PlotType::ColourChart))
                save_picture("type12_box1_" + (b.entry == kChooseFile ? fs::path(b.name).stem().string() : b.name.substr(1)) + ".png");
        }
    }
}

// A grey display is a display profile: the previews mapped to the monitor show a grey picture
// in every plot type, and so do the soft proofs on it and the chart's view on the monitor.
TEST_F(FlowView, AGreyMonitorProfileShowsGreyPictures) {
    set_bigplot_double({});
    h.monprof = test::write_grey_profile(dir_ / "grey_display.icc", 0x6D6E7472);  // 'mntr'
    h = set_montemp(h);
    choose_box(1, 2);  // *sRGB
    choose_file(2, kAdobe1998);
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
    press("popupmenu_pltype");
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    // The mapped previews, then a soft proof on the grey display, whose output is the display's
    // grey, shown raw.
    const struct {
        Intent intent;
        const char* form;
    } cases[] = {{Intent::RelativeColorimetric, "out_mapped"},
                 {Intent::RelativeColorimetric, "inp_mapped"},
                 {Intent::SoftProofRelative, "out_raw"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        operate("popupmenu_gamutmap_L", intent_value(c.intent));
        press(c.form);
        for (int type = 1; type <= kPlotTypes; ++type) {
            SCOPED_TRACE(type);
            EXPECT_EQ(choose_type_and_look(type), "");
            EXPECT_TRUE(picture_grey());
        }
        save_picture(std::string("type13_grey_monitor_") + c.form + ".png");
    }
    // The chart as the monitor shows it.
    operate("popupmenu_gamutmap_L", intent_value(Intent::RelativeColorimetric));
    EXPECT_EQ(choose_type_and_look(to_int(PlotType::ColourChart)), "");
    operate("popupmenu_pltres", to_int(DiffMap::OutputMonitor));
    ASSERT_EQ(h.pltOK, 1);
    EXPECT_TRUE(picture_grey("axes1"));
    save_picture("type12_grey_monitor.png");
    EXPECT_TRUE(dialogs_.of_kind("wait").empty());
}

// A display profile of L*a*b* is a display profile too, but its values are no screen's: the
// views that go through the monitor clear with a title that says so; the raw ones draw.
TEST_F(FlowView, AMonitorProfileWithoutScreenColoursClearsItsViewsSayingWhy) {
    set_bigplot_double({});
    h.monprof = test::kSysIcc + "LCMSLABI.ICM";
    h = set_montemp(h);
    choose_box(1, 2);  // *sRGB
    choose_file(2, kAdobe1998);
    press("pushbutton_view_L");
    press("out_mapped");
    for (const PlotType t : {PlotType::Gamut3dLab, PlotType::HueLightnessDifferences, PlotType::ProfileInformation}) {
        SCOPED_TRACE(to_int(t));
        EXPECT_EQ(choose_type_and_look(to_int(t)), "The monitor profile's Lab values cannot be shown on a screen");
    }
    press("out_raw");
    EXPECT_EQ(choose_type_and_look(to_int(PlotType::Gamut3dLab)), "");
    EXPECT_EQ(choose_type_and_look(to_int(PlotType::HueLightnessDifferences)),
              "The monitor profile's Lab values cannot be shown on a screen")
        << "its surface has the monitor's colours";
}

// A grey press in box 2 is an output to study: every plot type under each kind of intent
// draws what grey values allow, or clears with a title that says why. Its gamut is the grey
// axis, a line: volume 0. "No transform" and a round trip read box 1's RGB values as box 2's
// own, which one grey channel cannot hold; the chart's round trip goes through box 2's grey.
TEST_F(FlowView, EveryPlotTypeWithAGreyOutputDrawsOrSaysWhy) {
    set_bigplot_double({});
    h = set_montemp(h);
    const std::string grey = test::write_grey_profile(dir_ / "grey_press.icc", 0x70727472);  // 'prtr'
    choose_box(1, 2);  // *sRGB
    choose_file(2, grey);
    ASSERT_EQ(h.fulltemp(2), grey) << "taken, not refused";
    ASSERT_TRUE(dialogs_.of_kind("timed").empty());
    ASSERT_EQ(h.outarg2->chans, 1);
    h.vol = 1;
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));
    press("popupmenu_pltype");
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    EXPECT_EQ(shown_volume(2), 0) << "the grey axis has no volume";
    EXPECT_EQ(h["text_vol"].strings().at(2), "(2)  0 (a line)");
    save_picture("type01_grey_output.png");

    const std::string needs = "Box 2 needs an RGB or CMYK profile to draw this view with this intent";
    const struct {
        Intent intent;
        std::vector<PlotType> drawn;  // empty: every plot type draws
    } intents[] = {
        {Intent::RelativeColorimetric, {}},
        {Intent::SoftProofRelative, {}},
        {Intent::NoTransform, {PlotType::ProfileInformation}},
        {Intent::RoundTripRelative, {PlotType::ColourChart, PlotType::ProfileInformation}},
    };
    for (const auto& c : intents) {
        SCOPED_TRACE("intent " + std::to_string(to_int(c.intent)));
        operate("popupmenu_gamutmap_L", intent_value(c.intent));
        dialogs_.shown.clear();
        for (int type = 1; type <= kPlotTypes; ++type) {
            SCOPED_TRACE("plot type " + std::to_string(type));
            const bool draws = c.drawn.empty() || std::find(c.drawn.begin(), c.drawn.end(), plot_type(type)) != c.drawn.end();
            EXPECT_EQ(choose_type_and_look(type), draws ? "" : needs);
            if (c.intent == Intent::RelativeColorimetric && draws)
                save_picture("type" + std::string(type < 10 ? "0" : "") + std::to_string(type) + "_grey_output.png");
        }
    }
}

// *Lab in box 1 with the chart: the chart's own colours, through box 2. The flow's output is
// what LittleCMS makes of the chart's L*a*b* (D65) values in sRGB, and "No transform", which
// would take L*a*b* numbers for sRGB device values, says why it cannot draw.
TEST_F(FlowView, TheChartThroughABuiltInLabSourceShowsItsOwnColoursInBox2) {
    set_bigplot_double({});
    h = set_montemp(h);
    choose_box(1, 3);  // *Lab
    choose_box(2, 2);  // *sRGB
    h["popupmenu_pltype"].set_value(to_int(PlotType::ColourChart));
    press("popupmenu_pltype");
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    const EngineResult direct = icctrans(simulated_chart(), "-t0 -i *LabD65 -o *sRGB");
    ASSERT_TRUE(direct.ok());
    ASSERT_TRUE(h.outarg2->same_shape(direct.data));
    double worst = 0;
    for (size_t i = 0; i < h.outarg2->data.size(); ++i)
        worst = std::max(worst, std::abs(h.outarg2->data[i] - direct.data.data[i]));
    EXPECT_LT(worst, 1e-3) << "chart -> *Lab -> *sRGB is the chart straight into sRGB";

    operate("popupmenu_gamutmap_L", intent_value(Intent::NoTransform));
    EXPECT_EQ(h.pltOK, 0);
    EXPECT_EQ(plot_title(), "Box 1 needs an RGB profile to draw this view");
    operate("popupmenu_gamutmap_L", intent_value(Intent::RelativeColorimetric));
    EXPECT_EQ(h.pltOK, 1);
    EXPECT_TRUE(dialogs_.of_kind("wait").empty());
}

// A drawing that fails after the plot was cleared (box 2's profile spoilt behind the program's
// back) leaves no memory of the last drawing: once the profile is back, the next control
// redraws the a*b* map at its own limits, not at the 0..1 of the cleared axes.
TEST_F(FlowView, AfterAFailedDrawingTheNextControlRedrawsTheView) {
    set_bigplot_double({});
    const std::string mine = (dir_ / "mine.icc").string();
    fs::copy_file(kAdobe1998, mine);
    h.fulltemp(1) = h.fullname(1) = test::kSrgbFile;
    h.fulltemp(2) = h.fullname(2) = mine;
    h = set_montemp(h);
    h = update_L(h, 0);
    h["popupmenu_pltype"].set_value(to_int(PlotType::AbDifferenceMap));
    h.outype = 3;  // the raw input beside it: the failure comes in the plot itself
    press("pushbutton_view_L");
    ASSERT_EQ(h.pltOK, 1);
    const std::array<double, 4> drawn = gfx::axis_limits(axes_of(h["axes1"]));

    const std::string good = test::read_file(mine);
    test::write_file(mine, good.substr(0, 300));
    operate("popupmenu_gamutmap_L", 3);
    EXPECT_EQ(h.pltOK, 0);
    EXPECT_TRUE(plot_empty());
    EXPECT_TRUE(preview_empty());

    test::write_file(mine, good);
    operate("popupmenu_gamutmap_L", 2);
    EXPECT_EQ(h.pltOK, 1);
    EXPECT_EQ(gfx::axis_limits(axes_of(h["axes1"])), drawn);
    EXPECT_FALSE(preview_empty());
    save_picture("type05_after_a_failed_drawing.png");
}

// One colour through LittleCMS itself, in doubles (L*a*b*, CMYK in per cent).
struct LcmsStep {
    cmsHPROFILE from;
    cmsUInt32Number from_format;
    cmsHPROFILE to;
    cmsUInt32Number to_format;
    int intent;
    bool bpc;
};
std::array<double, 4> through(const LcmsStep& s, const std::array<double, 4>& in) {
    const cmsHTRANSFORM t = cmsCreateTransform(s.from, s.from_format, s.to, s.to_format,
                                               static_cast<cmsUInt32Number>(s.intent),
                                               s.bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
    std::array<double, 4> out{};
    if (t == nullptr) {
        ADD_FAILURE() << "LittleCMS built no transform";
        return out;
    }
    cmsDoTransform(t, in.data(), out.data(), 1);
    cmsDeleteTransform(t);
    return out;
}

// A round trip on the chart (sRGB in box 1, the CMYK press in box 2), drawn as the user sees
// it, against LittleCMS alone: each patch goes into the press's CMYK (relative colorimetric),
// which box 1 shows in L*a*b*; the round trip takes those CMYK values to L*a*b* and back with
// its intent and black point, and box 2 shows the result in L*a*b*. A patch moves as little as
// LittleCMS moves it (the light skin patch by 0.66).
TEST_F(FlowView, ChartRoundTripMovesEachPatchAsLittleCmsDoes) {
    set_bigplot_double({});
    h.fulltemp(1) = h.fullname(1) = "*sRGB";
    h.profile(1) = 2;
    h.fullname(2) = test::kCmykFile;
    h.monprof = "*sRGB";
    h.pltin = h.lastm = 1;
    h.pltout = h.lastn = 2;
    h.difplt = 7;  // Delta-E 00
    operate("popupmenu_pltype", to_int(PlotType::ColourChart));
    ASSERT_EQ(h.pltOK, 1);
    ASSERT_EQ(h.cmyk(2), 1);

    using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const Profile lab65(cmsCreateLab4Profile(&d65), cmsCloseProfile);
    const Profile lab50(cmsCreateLab4Profile(nullptr), cmsCloseProfile);
    const Profile press(cmsOpenProfileFromFile(test::kCmykFile.c_str(), "r"), cmsCloseProfile);
    ASSERT_TRUE(press);
    const ColorArray chart = simulated_chart();
    for (const int code : {5, 6}) {
        SCOPED_TRACE(code == 5 ? "round trip, perceptual" : "round trip, rel. colorimetric");
        operate("popupmenu_gamutmap_L", 1);
        operate("popupmenu_gamutmap_L", code + 1);
        ASSERT_EQ(h.pltOK, 1);
        const int d = code - 5;
        const LcmsStep into_press{lab65.get(), TYPE_Lab_DBL, press.get(), TYPE_CMYK_DBL, 1, false},
            press_to_lab{press.get(), TYPE_CMYK_DBL, lab50.get(), TYPE_Lab_DBL, 1, false},
            there{press.get(), TYPE_CMYK_DBL, lab50.get(), TYPE_Lab_DBL, d, true},
            back{lab50.get(), TYPE_Lab_DBL, press.get(), TYPE_CMYK_DBL, d, true};
        double worst = 0;
        for (int patch = 0; patch < 24; ++patch) {
            // The middle pixel of the patch.
            const int r = 24 * (patch / 6 + 1) - 11, c = 24 * (patch % 6 + 1) - 11;
            const std::array<double, 4> cmyk =
                through(into_press, {chart(r, c, 0), chart(r, c, 1), chart(r, c, 2), 0});
            const std::array<double, 4> in = through(press_to_lab, cmyk);
            const std::array<double, 4> out = through(press_to_lab, through(back, through(there, cmyk)));
            double moved = 0;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR((*h.reflab)(r, c, k), in[k], 1e-6) << "patch " << patch + 1;
                EXPECT_NEAR((*h.samplab)(r, c, k), out[k], 1e-6) << "patch " << patch + 1;
                moved += (out[k] - in[k]) * (out[k] - in[k]);
            }
            worst = std::max(worst, std::sqrt(moved));
            if (patch == 1 && code == 6) {  // light skin
                EXPECT_NEAR(in[0], 64.97, 0.005);
                EXPECT_NEAR(in[1], 15.36, 0.005);
                EXPECT_NEAR(in[2], 17.78, 0.005);
                EXPECT_NEAR(std::sqrt(moved), 0.66, 0.005);
            }
        }
        EXPECT_LT(worst, 5) << "a round trip moves no patch far";
        save_picture(code == 5 ? "type12_round_trip_perceptual_de00.png"
                               : "type12_round_trip_relative_de00.png");
    }
}

// Box 3 on "Profile and output from box 2" with an intent the chain cannot serve: a soft proof
// on the left (box 2 then holds monitor values), after the two-second warning, or a round trip
// on the right (which reads the target as box 4's values). The right flow's view is cleared
// with a title that says why, no engine failure box shows, box 3 keeps showing the chain, and
// an intent the chain serves draws the view again.
TEST_F(FlowView, AChainThatTheIntentCannotServeClearsTheRightViewAndSaysWhy) {
    set_bigplot_double({});
    h = set_montemp(h);
    const struct {
        const char* what;
        const char* popup;
        int value;  // the intent's entry
        const char* why;
        bool warned;
    } cases[] = {
        {"left soft proof", "popupmenu_gamutmap_L", 8, "with a soft proof in the left flow", true},
        {"right round trip", "popupmenu_gamutmap_R", 7, "with a round trip in the right flow", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* popup : {"popupmenu_gamutmap_L", "popupmenu_gamutmap_R"}) {
            h[popup].set_value(1);
            press(popup);
        }
        choose_box(1, 2);  // *sRGB
        dialogs_.multi_files.push_back({{"default_cmyk.icc"}, test::kSysIcc + "ghostscript/"});
        choose_box(2, kChooseFile);
        ASSERT_EQ(h.fulltemp(2), test::kCmykFile);
        choose_box(3, kBox3Chain);
        choose_box(4, 2);  // *sRGB
        h["popupmenu_pltype"].set_value(to_int(PlotType::AbGamutLSteps));
        press("pushbutton_view_R");
        ASSERT_EQ(h.pltOK, 1);
        dialogs_.shown.clear();

        h[c.popup].set_value(c.value);
        press(c.popup);
        EXPECT_EQ(dialogs_.of_kind("timed").size(), c.warned ? 1u : 0u);
        EXPECT_FALSE(dialogs_.showed("icctrans.dll failure: bad profile format?"));
        EXPECT_EQ(h.pltOK, 0);
        EXPECT_NE(plot_title().find(c.why), std::string::npos) << plot_title();
        EXPECT_TRUE(plot_empty());
        EXPECT_TRUE(preview_empty());
        EXPECT_EQ(h["popupmenu_P3"].value(), kBox3Chain);
        EXPECT_EQ(h["popupmenu_P3"].enable(), "on");
        EXPECT_EQ(h.fulltemp(3), test::kCmykFile) << "box 3 holds box 2's profile";
        save_picture(std::string("chain_cannot_serve_") + (c.warned ? "left" : "right") + ".png");

        // The view button, and any box choice, say the same.
        press("pushbutton_view_R");
        choose_box(4, 2);
        EXPECT_FALSE(dialogs_.showed("icctrans.dll failure: bad profile format?"));
        EXPECT_NE(plot_title().find(c.why), std::string::npos);

        h[c.popup].set_value(1);
        press(c.popup);
        press("pushbutton_view_R");
        EXPECT_EQ(h.pltOK, 1) << "perceptual serves the chain";
        EXPECT_FALSE(plot_empty());
    }
}

}  // namespace
}  // namespace cw
