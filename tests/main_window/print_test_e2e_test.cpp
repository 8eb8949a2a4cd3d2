// The print test end to end, as a user runs it: the print-test button, the file chooser
// answered with a photographed chart (16-bit TIFF) or with the chart the program ships, the
// chart outlined in the selection window, the real search and the real plot engine. The main
// window and the summary are left in build/artifacts/printtest_*.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "colour/hsl.h"
#include "main_window/flows.h"
#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/capture.h"
#include "platform/image_io/image_io.h"
#include "platform/shell/folders.h"
#include "platform/ui/axes_control.h"
#include "print_test/print_test_chart.h"
#include "print_test/printestg.h"
#include "print_test/region_input.h"
#include "state/choices.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/print_test_page.h"
#include "tests/support/printed_chart.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// The area table of the L* steps view: the areas inside the rings of the five lightness
// levels, L = 0.1 to 0.9, of the target (ideal) and of the print (measured).
struct AreaTable {
    std::vector<double> ideal, measured;
};

std::vector<double> numbers_after(const std::string& line, const std::string& label) {
    std::vector<double> v;
    if (line.rfind(label, 0) != 0) return v;
    std::istringstream in(line.substr(label.size()));
    for (double x; in >> x;) v.push_back(x);
    return v;
}

std::optional<AreaTable> area_table(const MainWindowState& h) {
    if (!gfx::is_valid(h.harea)) return std::nullopt;
    for (gfx::Handle t : gfx::children_of(h.harea)) {
        if (gfx::type_of(t) != "text") continue;
        AreaTable table;
        std::istringstream lines(gfx::get_text(t, "String"));
        for (std::string line; std::getline(lines, line);) {
            if (auto v = numbers_after(line, "Area (ideal)"); !v.empty()) table.ideal = v;
            if (auto v = numbers_after(line, "Area (measured)"); !v.empty()) table.measured = v;
        }
        if (table.ideal.size() == 5 && table.measured.size() == 5) return table;
    }
    return std::nullopt;
}

std::string joined(const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : " / ") + std::to_string(std::lround(x));
    return s;
}

std::string table_text(const AreaTable& t) { return joined(t.measured) + " against " + joined(t.ideal); }

class PrintTestEndToEnd : public MainWindowTest {
protected:
    void TearDown() override {
        set_region_input(previous_input_);
        MainWindowTest::TearDown();
    }
    // Box 1 and box 2 on the built-in sRGB, the L* steps view: the print of a chart that
    // reads true then draws the target's own rings.
    void choose_srgb_and_lsteps() {
        set_bigplot_double({});  // the real plot engine
        h.axpos = h["axes1"].position();  // as the start-up keeps it
        h = set_montemp(h);
        h["popupmenu_P1"].set_value(2);
        h = popupmenu_P1_Callback(h["popupmenu_P1"], {}, h);
        h["popupmenu_P2"].set_value(2);
        h = popupmenu_P2_Callback(h["popupmenu_P2"], {}, h);
        ASSERT_EQ(h.fulltemp(1), "*sRGB");
        ASSERT_EQ(h.fulltemp(2), "*sRGB");
        h.pltype = to_int(PlotType::AbGamutLSteps);
        h["popupmenu_pltype"].set_value(h.pltype);
    }
    // The print-test button pressed, the file chooser answered with `file` in `folder`, the
    // selection answered with `gesture`.
    void run_print_test(const std::string& folder, const std::string& file, const RegionGesture& gesture) {
        dialogs_.files = {FileChoice{file, folder}};
        previous_input_ = set_region_input([gesture](const Window&) { return gesture; });
        store(h);
        ASSERT_TRUE(callbacks("chromaweave").run("pushbutton_printest_Callback", h["pushbutton_printest"]));
        h = guidata<MainWindowState>(win);
        EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no warning";
        ASSERT_EQ(h.prtitle, file);
        ASSERT_EQ(h.outarg2->cols, 832);
        ASSERT_EQ(h.pltOK, 1);
    }
    void save_window(const std::string& name) {
        const QImage window = capture_window(win.widget());
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window.save(QString::fromStdString(artifact_path(name).string())));
    }
    RegionInput previous_input_;
};

TEST_F(PrintTestEndToEnd, TheButtonMeasuresAPhotographedChartAndTheLeftViewShowsIt) {
    set_bigplot_double({});  // the real plot engine
    // sRGB into the Adobe-compatible profile, the raw output in the preview.
    h = set_montemp(h);
    h["popupmenu_P1"].set_value(2);
    h = popupmenu_P1_Callback(h["popupmenu_P1"], {}, h);
    dialogs_.multi_files = {FilesChoice{{"compatibleWithAdobeRGB1998.icc"}, kSysIcc}};
    h["popupmenu_P2"].set_value(kChooseFile);
    h = popupmenu_P2_Callback(h["popupmenu_P2"], {}, h);
    ASSERT_EQ(h.fulltemp(2), kAdobeFile);
    h.outype = 1;
    h.pltype = to_int(PlotType::Gamut3dLab);
    h["popupmenu_pltype"].set_value(to_int(PlotType::Gamut3dLab));

    // The chart, photographed a little askew, as a 16-bit TIFF.
    ChartPhotoSetup setup;
    setup.chart_width = 360;
    setup.chart_height = 540;
    setup.tilt_degrees = -0.4;
    setup.vignetting = 0.25;
    setup.noise = 0.02;
    const ChartPhoto photo = photograph_chart({}, setup);
    const std::string folder = (dir_ / "prints").string() + "/";
    fs::create_directories(folder);
    ASSERT_TRUE(write_image_file(to_image16(photo.image), folder + "chart_photo.tif").ok());
    dialogs_.files = {FileChoice{"chart_photo.tif", folder}};
    previous_input_ = set_region_input([&photo](const Window&) {
        const auto& r = photo.region;
        return RegionGesture{RegionGesture::Kind::Drag, {double(r[0]), double(r[1])},
                             {double(r[2]), double(r[3])}};
    });

    store(h);
    ASSERT_TRUE(callbacks("chromaweave").run("pushbutton_printest_Callback", h["pushbutton_printest"]));
    h = guidata<MainWindowState>(win);
    EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no warning";
    EXPECT_FALSE(log_.contains("No window to find"));
    ASSERT_EQ(h.prtitle, "chart_photo.tif");
    EXPECT_EQ(h["edit_printest"].string(), "chart_photo.tif");
    ASSERT_EQ(h.outarg2->cols, 832);
    EXPECT_EQ(h.printest.on, 1);
    EXPECT_EQ(h.pltOK, 1);
    EXPECT_EQ(h.actival, (std::array<int, 2>{1, 2}));

    // The preview shows the measured lower block as it was photographed: the saturation
    // zone, its 256 columns, again.
    gfx::Handle preview;
    for (gfx::Handle c : gfx::children_of(axes_of(h["axes2"])))
        if (gfx::type_of(c) == "image") preview = c;
    ASSERT_TRUE(gfx::is_valid(preview));
    const gfx::Value shown = gfx::get(preview, "CData");
    const ColorArray* a = shown.array();
    const Image8* b = shown.image8();
    ASSERT_TRUE(a || b);
    EXPECT_EQ(a ? a->cols : b->cols, 256);
    for (int r : {10, 128, 240})
        for (int c : {0, 100, 255})
            for (int k = 0; k < 3; ++k) {
                const double v = a ? (*a)(r, c, k) : (*b)(r, c, k) / 255.0;
                EXPECT_NEAR(v, (*h.outarg2)(r, 576 + c, k), 1.0 / 255 + 1e-9) << r << ", " << c;
            }
    // The gamut view is drawn from it: the measured colours span a solid.
    EXPECT_FALSE(gfx::children_of(axes_of(h["axes1"])).empty());
    EXPECT_FALSE(log_.contains("n/a")) << "both gamuts have a volume";

    const QImage window = capture_window(win.widget());
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window.save(QString::fromStdString(artifact_path("printtest_left_view.png").string())));
    Image8 s(256, 832, 3);
    for (size_t i = 0; i < s.size(); ++i)
        s.data[i] = static_cast<uint8_t>(std::lround(std::clamp(h.outarg2->data[i], 0.0, 1.0) * 255));
    EXPECT_TRUE(write_image_file(s, artifact_path("printtest_summary.png").string()).ok());
    EXPECT_TRUE(write_image_file(to_image8(photo.image), artifact_path("printtest_photo.png").string()).ok());
}

// The chart the program ships, read as it is (a perfect print and photograph of it): the
// summary holds the target's own values, and the L* steps view draws the target's rings.
class PrintTestOfTheChart : public PrintTestEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintTestOfTheChart, ReadsAsTheTarget) {
    const bool whole = GetParam();
    choose_srgb_and_lsteps();
    // A click beside the picture takes the whole page, 1.5 times as tall as wide; or the
    // chart outlined tight, 2 pixels of paper around it.
    const PrintTestChartPage page = print_test_chart_page();
    const RegionGesture gesture =
        whole ? RegionGesture{RegionGesture::Kind::Drag, {-10, -10}, {-10, -10}}
              : RegionGesture{RegionGesture::Kind::Drag,
                              {double(page.chart_left - 1), double(page.chart_top - 1)},
                              {double(page.chart_left + page.chart_width + 2),
                               double(page.chart_top + page.chart_height + 2)}};
    run_print_test(program_folder(), "print_test_chart.png", gesture);
    if (HasFatalFailure()) return;
    const ColorArray& summary = *h.outarg2;

    // The lower block and the grey strip beside it, the edges of the resampled regions aside:
    // hue across, lightness from 1 in the first row to 0 in the last.
    ColorArray design(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            design(r, c, 0) = c / 255.0;
            design(r, c, 1) = 1;
            design(r, c, 2) = 1 - r / 255.0;
        }
    design = hsl2rgb(design);
    constexpr int kEdge = 3;
    double worst_block = 0, worst_strip = 0;
    int block_row = 0, block_col = 0, strip_row = 0;
    for (int r = kEdge; r < 256 - kEdge; ++r) {
        for (int c = kEdge; c < 256 - kEdge; ++c)
            for (int k = 0; k < 3; ++k)
                if (const double d = std::abs(summary(r, c, k) - design(r, c, k)); d > worst_block)
                    worst_block = d, block_row = r, block_col = c;
        for (int c = 544 + kEdge; c < 576 - kEdge; ++c)
            for (int k = 0; k < 3; ++k)
                if (const double d = std::abs(summary(r, c, k) - (1 - r / 255.0)); d > worst_strip)
                    worst_strip = d, strip_row = r;
    }
    EXPECT_LE(worst_block, 0.02) << "the lower block at row " << block_row << ", column " << block_col;
    EXPECT_LE(worst_strip, 0.02) << "the grey strip at row " << strip_row;

    const std::optional<AreaTable> table = area_table(h);
    ASSERT_TRUE(table) << "the L* steps view shows its area table";
    std::printf("L* steps of the unprinted chart (%s): %s\n", whole ? "whole page" : "tight", table_text(*table).c_str());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(table->measured[i], table->ideal[i], 0.03 * table->ideal[i])
            << "level L = " << 0.1 + 0.2 * double(i) << ": " << table_text(*table);
    if (whole) save_window("printtest_perfect_chart_lsteps.png");
}

INSTANTIATE_TEST_SUITE_P(WholeOrTight, PrintTestOfTheChart, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WholePage" : "OutlinedTight"; });

// The chart printed and photographed with the paper nearly at the sensor's maximum: its
// noisy white has a high HSL saturation, and must not count as colour beside the middle
// block, whose hues run to red at its right end.
TEST_F(PrintTestEndToEnd, ABrightPhotographEndsTheMiddleBlockAtItsRedEnd) {
    choose_srgb_and_lsteps();
    // 600 pixels across the chart: a crop the search takes as it is, noise and all.
    const ChartPhoto photo = photograph_print_test_page({0, 1.16, 0.01, 1, 600});
    const std::string folder = (dir_ / "prints").string() + "/";
    fs::create_directories(folder);
    ASSERT_TRUE(write_image_file(to_image16(photo.image), folder + "bright_paper.tif").ok());
    const RoiCorners region = around_chart(photo, 10);
    run_print_test(folder, "bright_paper.tif",
                   RegionGesture{RegionGesture::Kind::Drag,
                                 {double(region.ul[0]), double(region.ul[1])},
                                 {double(region.lr[0]), double(region.lr[1])}});
    if (HasFatalFailure()) return;
    // The middle block's last columns, in its saturated rows: red, not paper.
    for (int r = 8; r < 64; r += 8)
        for (int c = 256 + 246; c < 256 + 250; ++c) {
            EXPECT_GT((*h.outarg2)(r, c, 0), 0.8) << r << ", " << c;
            EXPECT_LT((*h.outarg2)(r, c, 1), 0.4) << r << ", " << c;
        }
    const std::optional<AreaTable> table = area_table(h);
    ASSERT_TRUE(table) << "the L* steps view shows its area table";
    std::printf("L* steps of the brightest photograph: %s\n", table_text(*table).c_str());
    save_window("printtest_bright_paper_lsteps.png");
}

}  // namespace
}  // namespace cw::test
