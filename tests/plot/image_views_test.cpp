// The frame of the image views (plot types 11 and 12) and their 2-D displays: the L*a*b* cache
// and its progress bar, failures, the picture check, the placement, the map with its colour
// map and bar, the monitor views, labels, title and the memory of the last image drawing.
#include <gtest/gtest.h>

#include <QImage>

#include <ctime>
#include <iomanip>
#include <regex>
#include <sstream>

#include "platform/core/text.h"
#include "platform/core/timeutil.h"
#include "platform/graphics/render/renderer.h"
#include "plot/drawing_memory.h"
#include "plot/pseudo_colormaps.h"
#include "tests/plot/image_fixture.h"

namespace cw::test {
namespace {

// Every transform, with the size of its data; those whose option text holds `fail_on` fail.
class CountingEngine {
public:
    struct Call {
        std::string options;
        int rows = 0, cols = 0, chans = 0;
    };
    CountingEngine() {
        previous_ = set_transform_engine([this](const ColorArray& d, const std::string& o) {
            calls.push_back({o, d.rows, d.cols, d.chans});
            if (!fail_on.empty() && o.find(fail_on) != std::string::npos)
                return EngineResult{ColorArray(), "refused"};
            return icctrans(d, o);
        });
    }
    ~CountingEngine() { set_transform_engine(previous_); }
    // Conversions of a whole picture of `rows` x `cols` into L*a*b*.
    int picture_to_lab(int rows, int cols) const {
        int n = 0;
        for (const Call& c : calls) n += c.rows == rows && c.cols == cols && c.options.ends_with(" -o  *Lab ");
        return n;
    }
    std::vector<Call> calls;
    std::string fail_on;

private:
    TransformEngine previous_;
};

class ImageViews : public ImageViewTest {
protected:
    void SetUp() override {
        ImageViewTest::SetUp();
        chart_through_cmyk();
    }
    int bars() const {
        int n = 0;
        for (const ShownDialog& d : dialogs_.of_kind("progress")) {
            EXPECT_EQ(d.lines, (std::vector<std::string>{"Calculating Color differences"}));
            EXPECT_EQ(d.seconds, 1) << "the bar is full from the start";
            ++n;
        }
        EXPECT_EQ(dialogs_.of_kind("progress_close").size(), static_cast<size_t>(n));
        return n;
    }
    CountingEngine engine;
};

TEST_F(ImageViews, AnotherEntryRedrawsFromTheStoredImagesUntilTheCacheIsCleared) {
    MainWindowState out = draw(12, 1);
    ASSERT_EQ(out.pltOK, 1);
    EXPECT_EQ(out.imgstate, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(bars(), 1);
    EXPECT_EQ(engine.picture_to_lab(99, 147), 2);
    const ColorArray reflab = out.reflab, samplab = out.samplab;
    ASSERT_EQ(reflab.rows, 99);
    ASSERT_EQ(samplab.cols, 147);

    for (int d : {9, 17, 19, 4}) {
        engine.calls.clear();
        dialogs_.shown.clear();
        out = draw(12, d);
        ASSERT_EQ(out.pltOK, 1) << d;
        EXPECT_EQ(bars(), 0) << d;
        EXPECT_EQ(engine.picture_to_lab(99, 147), 0) << d;
        EXPECT_EQ(out.reflab, reflab) << d;
        EXPECT_EQ(out.samplab, samplab) << d;
        EXPECT_EQ(out.imgstate, (std::array<int, 2>{1, d}));
    }

    // A cache that does not fit the picture is no cache.
    engine.calls.clear();
    h.reflab = ColorArray(10, 10, 3, 50.0);
    out = draw(12, 4);
    EXPECT_EQ(out.pltOK, 1);
    EXPECT_EQ(engine.picture_to_lab(99, 147), 2);
    EXPECT_EQ(out.reflab, reflab);

    // The main window cleared the cache (an intent change, say): both pictures again.
    engine.calls.clear();
    dialogs_.shown.clear();
    h.imgstate[0] = 0;
    out = draw(12, 4);
    EXPECT_EQ(out.pltOK, 1);
    EXPECT_EQ(bars(), 1);
    EXPECT_EQ(engine.picture_to_lab(99, 147), 2);
    EXPECT_EQ(out.imgstate, (std::array<int, 2>{1, 4}));
}

TEST_F(ImageViews, AFailedConversionLeavesTheCacheInvalidSoTheNextDrawingConvertsAgain) {
    struct Case {
        const char* fail_on;
        int difplt;
    };
    for (const Case& c : {Case{kCmykFile.c_str(), 1}, Case{"-o *sRGB", 17}}) {
        SCOPED_TRACE(c.fail_on);
        h.imgstate = {0, 0};
        draw(12, 1);  // a good drawing first
        ASSERT_EQ(h.pltOK, 1);
        mark_stored();
        h.imgstate[0] = c.difplt == 17 ? 1 : 0;
        engine.fail_on = c.fail_on;
        const MainWindowState out = draw(12, c.difplt);
        engine.fail_on.clear();
        EXPECT_EQ(out.pltOK, 0);
        EXPECT_EQ(out.imgstate[0], 0);
        EXPECT_FALSE(engine_stored()) << "an early end stores nothing on the window";
        EXPECT_TRUE(of_type("image").empty()) << "nothing drawn from a failed conversion";

        engine.calls.clear();
        h = out;
        EXPECT_EQ(draw(12, c.difplt).pltOK, 1);
        EXPECT_EQ(engine.picture_to_lab(99, 147), 2);
    }
}

TEST_F(ImageViews, BothBoxesMustHoldThePicture) {
    // The input box without a profile has no chart: the view says so.
    {
        const std::string kept = h.fulltemp(1);
        h.fulltemp(1).clear();
        const MainWindowState out = draw(12, 1);
        EXPECT_EQ(out.pltOK, 0);
        EXPECT_TRUE(log_.contains("handles.fulltemp(1) missing")) << log_.lines().back();
        h.fulltemp(1) = kept;
    }
    // The output flow still holds the target of an older drawing.
    {
        log_.clear();
        h.outarg2 = h.ftarg;
        const MainWindowState out = draw(12, 1);
        EXPECT_EQ(out.pltOK, 0);
        EXPECT_EQ(out.imgstate[0], 0);
        EXPECT_TRUE(log_.contains("Box 2 does not hold the picture"));
        EXPECT_TRUE(of_type("image").empty());
    }
    // A photograph in a box without a profile: said on the console, no engine failure box.
    {
        left_flow(ColorArray(20, 30, 3, 0.4), 11);
        const std::string kept = h.fulltemp(1);
        h.fulltemp(1).clear();
        dialogs_.shown.clear();
        const MainWindowState out = draw(11, 1);
        EXPECT_EQ(out.pltOK, 0);
        EXPECT_TRUE(log_.contains("handles.fulltemp(1) missing"));
        EXPECT_TRUE(dialogs_.shown.empty());
        h.fulltemp(1) = kept;
    }
    // A grey-scale photograph, drawn without the preview that would refuse it.
    {
        ColorArray grey(40, 60, 1, 0.5);
        h.ftarg2 = grey;
        h.outarg2 = ColorArray();  // the flows refuse it
        dialogs_.shown.clear();
        const MainWindowState out = draw(11, 1);
        EXPECT_EQ(out.pltOK, 0);
        const auto boxes = dialogs_.of_kind("timed");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].lines, (std::vector<std::string>{"B&W image: cannot proceed"}));
        EXPECT_EQ(boxes[0].title, "B&W image warning");
        EXPECT_EQ(boxes[0].seconds, 2);
        EXPECT_EQ(engine.picture_to_lab(40, 60), 0);
    }
}

TEST_F(ImageViews, PlacementIsInsetFromTheStandardPositionOnEveryDrawing) {
    h.axpos = {101, 51, 500, 400};
    const Position inset{111, 75, 480, 352};
    EXPECT_EQ(image_axes_position(h.axpos), inset);
    for (int d : {1, 20, 17}) {
        draw(12, d);
        EXPECT_EQ(h["axes1"].position(), inset) << d << ": never inset twice";
    }
}

TEST_F(ImageViews, ColourBarBelowAWidePictureBesideATallOrSquareOne) {
    EXPECT_EQ(colorbar_orientation(99, 147), "horiz");
    EXPECT_EQ(colorbar_orientation(147, 99), "vert");
    EXPECT_EQ(colorbar_orientation(50, 50), "vert");
    // The bar's place as the graphics layer names it.
    struct Case {
        int rows, cols;
        const char* location;
    };
    draw(12, 1);
    auto bar = of_type("colorbar");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(gfx::get_text(bar[0], "Location"), "southoutside");
    for (const Case& c : {Case{60, 40, "eastoutside"}, Case{50, 50, "eastoutside"}, Case{40, 60, "southoutside"}}) {
        left_flow(ColorArray(c.rows, c.cols, 3, 0.4), 11);
        const MainWindowState out = draw(11, 3);
        ASSERT_EQ(out.pltOK, 1);
        bar = of_type("colorbar");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(gfx::get_text(bar[0], "Location"), c.location) << c.rows << " x " << c.cols;
    }
}

TEST_F(ImageViews, AConstantMapDraws) {
    // sRGB into sRGB: no difference anywhere.
    set_box(2, "*sRGB", 0);
    left_flow(ColorArray(30, 40, 3, 0.6), 11);
    const MainWindowState out = draw(11, 1);
    ASSERT_EQ(out.pltOK, 1);
    const auto images = of_type("image");
    ASSERT_EQ(images.size(), 1u);
    const gfx::Value cdata = gfx::get(images[0], "CData");
    ASSERT_TRUE(cdata.array());
    EXPECT_EQ(min_all(*cdata.array()), max_all(*cdata.array()));
    const QImage img = gfx::render_figure(gfx::ancestor_figure(ax1()), QSize(800, 600));
    ASSERT_FALSE(img.isNull());
    const gfx::AxesLayout L = gfx::layout_axes(ax1(), 800, 600);
    // One colour over the whole picture.
    const QRgb centre = img.pixel(static_cast<int>(L.box.x + L.box.w / 2), static_cast<int>(L.box.y + L.box.h / 2));
    EXPECT_EQ(img.pixel(static_cast<int>(L.box.x + 3), static_cast<int>(L.box.y + 3)), centre);
    EXPECT_EQ(img.pixel(static_cast<int>(L.box.right() - 3), static_cast<int>(L.box.bottom() - 3)), centre);
}

TEST_F(ImageViews, MapsSetTheColourMapAndBarMonitorViewsShowTrueColourAndLeaveTheMap) {
    h.colormap = kWYGCBK;
    h.cmapinv = 1;
    MainWindowState out = draw(12, 7);
    const gfx::Handle fig = gfx::ancestor_figure(ax1());
    EXPECT_EQ(gfx::colormap(fig), pseudo_colormap(kWYGCBK, 1));
    auto images = of_type("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(gfx::get_text(images[0], "CDataMapping"), "scaled");
    EXPECT_EQ(gfx::get(images[0], "CData").array()->chans, 1);
    EXPECT_EQ(gfx::get_text(fig, "Renderer"), "painters");

    for (int d : {17, 18}) {
        engine.calls.clear();
        out = draw(12, d);
        ASSERT_EQ(out.pltOK, 1);
        images = of_type("image");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(gfx::get_text(images[0], "CDataMapping"), "direct");
        const ColorArray shown = *gfx::get(images[0], "CData").array();
        EXPECT_EQ(shown.chans, 3);
        // The stored L*a*b* of that side, as D65, into the monitor profile.
        const ColorArray expect = icctrans(d == 17 ? out.reflab : out.samplab, "-t1 -i *LabD65 -o *sRGB").data;
        EXPECT_EQ(shown, expect);
        ASSERT_EQ(engine.calls.size(), 2u);  // the chart into box 1, and the monitor view
        EXPECT_EQ(engine.calls[1].options, "-t1 -i *LabD65 -o *sRGB");
        EXPECT_TRUE(of_type("colorbar").empty());
        EXPECT_EQ(gfx::colormap(fig), pseudo_colormap(kWYGCBK, 1)) << "the map stays";
        EXPECT_EQ(label_text("XLabel").rfind(d == 17 ? "Input > Monitor  [1,2]    " : "Output > Monitor  [1,2]    ", 0), 0u);
    }
}

TEST_F(ImageViews, LabelTicksTitleAndTheRecordOfTheDrawing) {
    const std::time_t before = std::time(nullptr);
    const MainWindowState out = draw(12, 7);
    const std::time_t after = std::time(nullptr);
    const std::string xl = label_text("XLabel");
    // The label is stamped while the drawing runs, which takes seconds on a busy machine.
    const std::string head = "\\DeltaE_0_0  [1,2]    ";
    ASSERT_EQ(xl.rfind(head, 0), 0u) << xl;
    std::tm stamp{};
    std::istringstream in(xl.substr(head.size()));
    in >> std::get_time(&stamp, "%d-%b-%Y %H:%M:%S");
    ASSERT_FALSE(in.fail()) << xl;
    stamp.tm_isdst = -1;
    const std::time_t drawn = std::mktime(&stamp);
    EXPECT_GE(drawn, before) << xl;
    EXPECT_LE(drawn, after) << xl;
    EXPECT_EQ(gfx::get_text(label("XLabel"), "FontWeight"), "bold");
    EXPECT_EQ(gfx::get_text(label("XLabel"), "Interpreter"), "tex");
    for (const char* t : {"XTickLabel", "YTickLabel"}) EXPECT_TRUE(gfx::get(ax1(), t).strings()->empty()) << t;
    EXPECT_EQ(gfx::get_text(ax1(), "XTickLabelMode"), "manual");
    EXPECT_EQ(gfx::get_text(ax1(), "YTickLabelMode"), "manual");
    EXPECT_EQ(label_text("Title"), "Simulated GretagMacbeth ColorChecker");
    EXPECT_EQ(utf8_length(label_text("Title")), 36u);
    EXPECT_EQ(gfx::get_number(label("Title"), "FontSize"), 9);
    EXPECT_EQ(gfx::get_text(label("Title"), "Interpreter"), "none");
    EXPECT_EQ(gfx::get_text(label("Title"), "FontWeight"), "bold");
    EXPECT_EQ(gfx::get_text(ax1(), "Visible"), "on");
    // The picture at its pixel positions: column x, row y, row 1 on top.
    EXPECT_EQ(gfx::axis_limits(ax1()), (std::array<double, 4>{0.5, 147.5, 0.5, 99.5}));
    EXPECT_EQ(gfx::get_text(ax1(), "YDir"), "reverse");
    EXPECT_EQ(out.imgstate, (std::array<int, 2>{1, 7}));
    EXPECT_EQ(out.lastplot, 12);
    EXPECT_EQ(out.diflast, 7);
    EXPECT_FALSE(log_.contains("not available"));
}

TEST_F(ImageViews, TitleSizeCountsCharactersNotBytes) {
    const std::string dir = "/photos/";
    const std::string eighty = dir + std::string(80 - dir.size() - 4, 'a') + ".jpg";
    ASSERT_EQ(eighty.size(), 80u);
    EXPECT_EQ(image_title_size(eighty, 10), 9);
    EXPECT_EQ(image_title_size(eighty + "x", 10), 8);
    // 80 characters, 90 bytes: still the larger size.
    std::string accented = dir + std::string(80 - dir.size() - 14, 'a');
    for (int i = 0; i < 10; ++i) accented += "\xc3\xa9";
    accented += ".jpg";
    ASSERT_EQ(utf8_length(accented), 80u);
    EXPECT_EQ(image_title_size(accented, 10), 9);

    // The photograph's path is shown as it is, underscores and all.
    h.imgfull = "/home/me/My_Photos/" + std::string(81 - 23, 'b') + ".png";
    ASSERT_EQ(h.imgfull.size(), 81u);
    left_flow(ColorArray(20, 30, 3, 0.3), 11);
    draw(11, 1);
    EXPECT_EQ(label_text("Title"), h.imgfull);
    EXPECT_EQ(gfx::get_number(label("Title"), "FontSize"), 8);
    EXPECT_EQ(gfx::get_text(label("Title"), "Interpreter"), "none");
}

TEST_F(ImageViews, ANewPictureIsShownWholeAnotherEntryKeepsTheZoom) {
    left_flow(ColorArray(40, 60, 3, 0.3), 11);
    draw(11, 1);
    gfx::xlim(ax1(), 10, 20);  // the user zooms
    gfx::ylim(ax1(), 5, 15);
    draw(11, 9);
    EXPECT_EQ(gfx::axis_limits(ax1()), (std::array<double, 4>{10, 20, 5, 15})) << "same picture";
    EXPECT_EQ(h.zoomorig, (std::array<double, 4>{0.5, 60.5, 0.5, 40.5}));

    // The user chooses another picture: the main window resets imgstate.
    left_flow(ColorArray(30, 50, 3, 0.7), 11);
    EXPECT_EQ(pltsame(h, 1), 0);
    draw(11, 9);
    EXPECT_EQ(gfx::axis_limits(ax1()), (std::array<double, 4>{0.5, 50.5, 0.5, 30.5}));
}

TEST_F(ImageViews, AMapAfterA3DDisplayStartsAFreshPlot) {
    draw(12, 21);
    ASSERT_EQ(h.imgstate, (std::array<int, 2>{1, 21}));
    draw(12, 2);
    EXPECT_TRUE(of_type("line").empty());
    EXPECT_EQ(of_type("image").size(), 1u);
    EXPECT_EQ(gfx::view(ax1()), (std::array<double, 2>{0, 90}));
    EXPECT_EQ(h.imgstate, (std::array<int, 2>{1, 2}));
}

TEST_F(ImageViews, RowBlocksGiveTheMapOfOneCall) {
    draw(12, 1);
    // A picture of many rows: the blocks really split it.
    ColorArray ref = repmat(*h.reflab, 5, 1), samp = repmat(*h.samplab, 5, 1);
    samp(0, 0, 1) = -samp(0, 0, 1);  // one pixel of another hue
    for (int d = 1; d <= 16; ++d) {
        log_.clear();
        const MetricMap whole = finderr(samp, ref, d, 12);
        const auto whole_log = log_.lines();
        log_.clear();
        const MetricMap split = image_map(samp, ref, d, 12);
        EXPECT_EQ(split.temp, whole.temp) << d;
        EXPECT_EQ(split.pltitle, whole.pltitle) << d;
        EXPECT_EQ(log_.lines(), whole_log) << d;
    }
}

}  // namespace
}  // namespace cw::test
