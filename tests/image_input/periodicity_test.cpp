#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "image_input/periodicity.h"
#include "platform/core/log.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/ui/figure_window.h"
#include "platform/ui/root.h"
#include "settings/placement.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

// A row of `period` random 12-bit samples repeated, with a little noise on every sample: the
// shape of a headerless sensor dump read with the wrong width.
std::vector<double> repeated_rows(size_t period, size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> row_value(200, 3800), noise(-30, 30);
    std::vector<double> row(period);
    for (double& v : row) v = std::round(row_value(rng));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = row[i % period] + std::round(noise(rng));
    return out;
}

// The lag profile of rows of 1234 samples at chosen lags, as first computed with a radix-2
// transform of our own: the transform behind it may change, the profile may not.
TEST(Periodicity, TheLagProfileKeepsItsValues) {
    const auto p = periodicity(repeated_rows(1234, 100000));
    ASSERT_TRUE(p);
    const struct {
        size_t lag;
        double value;
    } known[] = {{0, 17737.513497814289}, {1, 13515.426635737949}, {617, 809.18966794847233},
                 {1234, 9738.8423645010662}, {2468, 8031.7298553167784}, {5000, 178.53069799356649},
                 {16383, 50.630750882688815}};
    for (const auto& k : known) EXPECT_NEAR(p->profile[k.lag], k.value, 1e-9 * k.value) << k.lag;
    double sum = 0;
    for (double v : p->profile) sum += v;
    EXPECT_NEAR(sum, 2473850.1777818352, 1e-9 * sum);
}

TEST(Periodicity, FindsTheRowLength) {
    for (size_t period : {640u, 1234u, 4000u}) {
        SCOPED_TRACE(period);
        const auto p = periodicity(repeated_rows(period, 100000));
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->kperiod);
        EXPECT_EQ(*p->kperiod, int(period));
        EXPECT_EQ(p->profile.size(), kPeriodLags);
        EXPECT_EQ(p->stretch.size(), kPeriodScan);
    }
}

TEST(Periodicity, TheStretchComesFromTheMiddle) {
    const struct {
        size_t n, first;
    } cases[] = {{100000, 33616}, {32770, 1}, {32771, 1}, {32772, 2}};
    for (const auto& c : cases) {
        // A ramp: the stretch, once its mean is removed, tells where it began only through
        // the mean, so the ramp is checked through its first value before smoothing.
        std::vector<double> ramp(c.n);
        for (size_t i = 0; i < c.n; ++i) ramp[i] = double(i + 1);
        const auto p = periodicity(ramp);
        ASSERT_TRUE(p) << c.n;
        EXPECT_EQ(p->first, c.first) << c.n;
        // Mean removed, then smoothed: the middle of a ramp stays on the ramp.
        EXPECT_NEAR(p->stretch[kPeriodScan / 2], 0.5, 1e-6) << c.n;
    }
    EXPECT_FALSE(periodicity(std::vector<double>(32769, 1.0)));
    EXPECT_FALSE(periodicity({}));
}

// The windows the diagnostic leaves open go when a test ends.
class PeriodicityPlotsTest : public ::testing::Test {
protected:
    void TearDown() override {
        destroy_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The one axes of a plain window's figure, and the axes' children of one type.
gfx::Handle only_axes(const Window& w) {
    const std::vector<gfx::Handle> axes = gfx::children_of(figure_of(w));
    EXPECT_EQ(axes.size(), 1u);
    return axes.empty() ? gfx::Handle{} : axes[0];
}
std::vector<gfx::Handle> of_type(gfx::Handle ax, const std::string& type) {
    std::vector<gfx::Handle> out;
    for (gfx::Handle h : gfx::children_of(ax))
        if (gfx::type_of(h) == type) out.push_back(h);
    return out;
}
// The axes hold one line: y against x counted up from `first_x`.
void expect_one_line(gfx::Handle ax, double first_x, const std::vector<double>& y) {
    const std::vector<gfx::Handle> lines = of_type(ax, "line");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<double> x = gfx::get_vector(lines[0], "XData");
    ASSERT_EQ(x.size(), y.size());
    EXPECT_EQ(x.front(), first_x);
    EXPECT_EQ(x.back(), first_x + double(y.size() - 1));
    EXPECT_EQ(gfx::get_vector(lines[0], "YData"), y);
}
std::string text_of(gfx::Handle ax, const char* which) {
    return gfx::get_text(gfx::get_handle(ax, which), "String");
}

TEST_F(PeriodicityPlotsTest, TwoPlainWindowsShowTheSignalAndTheLagProfile) {
    const double dfz = default_text_font_size();
    const auto p = periodicity(repeated_rows(640, 70000));
    ASSERT_TRUE(p && p->kperiod);
    const PeriodicityPlots plots = draw_periodicity_plots(*p);
    ASSERT_TRUE(plots.signal);
    ASSERT_TRUE(plots.profile);
    EXPECT_EQ(open_windows().size(), 2u);

    // Both at figposition's place for 960 x 480.
    const WindowPos want = figposition(960, 480);
    for (const Window& w : {plots.signal, plots.profile}) {
        EXPECT_EQ(w.position(), (Position{want.left, want.bottom, want.width, want.height}));
        EXPECT_TRUE(w.widget()->isVisible());
    }

    // The stretch against its sample number, the x axis cut at the stretch's end.
    const gfx::Handle ax1 = only_axes(plots.signal);
    expect_one_line(ax1, 1, p->stretch);
    EXPECT_EQ(gfx::axis_limits(ax1)[1], double(kPeriodScan));
    EXPECT_EQ(text_of(ax1, "Title"), "Original signal: See the Periodicity plot for a clearer measurement.");
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1, "Title"), "FontWeight"), "bold");
    EXPECT_EQ(gfx::get_number(gfx::get_handle(ax1, "Title"), "FontSize"), dfz);
    EXPECT_EQ(gfx::get_text(ax1, "XGrid"), "on");
    EXPECT_EQ(gfx::get_text(figure_of(plots.signal), "ZoomMode"), "on");

    // The profile against lags 0 .. 16383 with the period at the top right.
    const gfx::Handle ax2 = only_axes(plots.profile);
    expect_one_line(ax2, 0, p->profile);
    const auto [x0, xe, y0, ye] = gfx::axis_limits(ax2);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(xe, double(kPeriodLags - 1));
    EXPECT_LE(y0, *std::min_element(p->profile.begin(), p->profile.end()));
    EXPECT_GE(ye, p->profile[0]);
    const std::vector<gfx::Handle> texts = of_type(ax2, "text");
    ASSERT_EQ(texts.size(), 2u);
    const struct {
        const char* s;
        double y, size;
    } want_texts[] = {{"Most likely periodicity:  640", 0.08 * y0 + 0.92 * ye, dfz + 1},
                      {"(Try this number for Width in pixels.)", 0.14 * y0 + 0.86 * ye, dfz - 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(want_texts[i].s);
        EXPECT_EQ(gfx::get_text(texts[i], "String"), want_texts[i].s);
        const std::vector<double> at = gfx::get_vector(texts[i], "Position");
        ASSERT_GE(at.size(), 2u);
        EXPECT_DOUBLE_EQ(at[0], 0.05 * x0 + 0.95 * xe);
        EXPECT_DOUBLE_EQ(at[1], want_texts[i].y);
        EXPECT_EQ(gfx::get_text(texts[i], "HorizontalAlignment"), "right");
        EXPECT_EQ(gfx::get_text(texts[i], "FontWeight"), "bold");
        EXPECT_EQ(gfx::get_number(texts[i], "FontSize"), want_texts[i].size);
    }
    EXPECT_EQ(text_of(ax2, "Title"),
              "Periodicity plot: Periodicity is first major peak location (above 0):  640 most likely");
    EXPECT_EQ(text_of(ax2, "XLabel"), "Zoom in (several times if needed) to see exact peak location:  ");
    EXPECT_EQ(gfx::get_text(ax2, "YGrid"), "on");
    EXPECT_EQ(gfx::get_text(figure_of(plots.profile), "ZoomMode"), "on");

    // Pictures for a person: the signal above the profile.
    const QImage top = gfx::render_figure(figure_of(plots.signal), {960, 480});
    const QImage bottom = gfx::render_figure(figure_of(plots.profile), {960, 480});
    QImage both(960, 960, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 960; ++x) {
            both.setPixel(x, y, top.pixel(x, y));
            both.setPixel(x, y + 480, bottom.pixel(x, y));
        }
    EXPECT_TRUE(both.save(QString::fromStdString(test::artifact_path("periodicity_plots.png").string())));
}

TEST_F(PeriodicityPlotsTest, WithoutAPeriodTheProfileIsShownWithoutOne) {
    const auto p = periodicity(std::vector<double>(50000, 1000.0));
    ASSERT_TRUE(p);
    ASSERT_FALSE(p->kperiod);
    const PeriodicityPlots plots = draw_periodicity_plots(*p);
    const gfx::Handle ax2 = only_axes(plots.profile);
    EXPECT_TRUE(of_type(ax2, "text").empty());
    EXPECT_EQ(text_of(ax2, "Title"), "Periodicity plot: no periodicity stands out");
}

TEST_F(PeriodicityPlotsTest, DiagnosticConsoleLines) {
    LogCapture console;
    periodicity_diagnostic(repeated_rows(640, 70000));
    EXPECT_EQ(console.lines(), std::vector<std::string>{"640 is the most likely periodicity."});
    console.clear();
    periodicity_diagnostic(std::vector<double>(50000, 1000.0));  // nothing repeats
    EXPECT_EQ(console.lines(), std::vector<std::string>{"No periodicity found."});
    console.clear();
    periodicity_diagnostic(std::vector<double>(1000, 1.0));
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Too few samples for the periodicity diagnostic: 1000"});
}

TEST(Periodicity, PlotTexts) {
    const PeriodicityPlotTexts t = periodicity_plot_texts(640);
    EXPECT_EQ(t.signal_title, "Original signal: See the Periodicity plot for a clearer measurement.");
    EXPECT_EQ(t.profile_title,
              "Periodicity plot: Periodicity is first major peak location (above 0):  640 most likely");
    EXPECT_EQ(t.profile_xlabel, "Zoom in (several times if needed) to see exact peak location:  ");
    EXPECT_EQ(t.period_text, "Most likely periodicity:  640");
    EXPECT_EQ(t.hint_text, "(Try this number for Width in pixels.)");
}

}  // namespace
}  // namespace cw
