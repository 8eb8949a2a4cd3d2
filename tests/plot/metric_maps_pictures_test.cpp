// Pictures of the metric maps for a person to look at: the sixteen maps of the lightness band
// for sRGB printed through a CMYK profile, and the four colour maps with their inversions.
// The numbers that the pictures make visible are checked as well.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

#include "colour/hsl.h"
#include "colour/icctrancatch.h"
#include "platform/graphics/model/colormap.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "plot/metric_maps.h"
#include "plot/plot_branch.h"
#include "plot/pseudo_colormaps.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

const std::string kSrgbFile = "/usr/share/color/icc/sRGB.icc";
const std::string kCmykFile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const std::string kLab = " *Lab ";

// The lightness band of the target at L = 0.5: hue across, saturation falling down the rows.
ColorArray lightness_band() {
    ColorArray hsl(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            hsl(r, c, 0) = c / 255.0;
            hsl(r, c, 1) = 1 - r / 255.0;
            hsl(r, c, 2) = 0.5;
        }
    return hsl2rgb(hsl);
}

struct BandLab {
    ColorArray samplab, reflab;
};

// The left flow sRGB -> CMYK (relative colorimetric); the reference is the band read through
// sRGB, the sample the flow's CMYK values read through the CMYK profile.
BandLab band_through_cmyk() {
    const ColorArray band = lightness_band();
    const ColorArray cmyk = icctrancatch(band, "-t1 -i " + kSrgbFile + " -o " + kCmykFile);
    return {icctrancatch(cmyk, "-t1 -i " + kCmykFile + " -o " + kLab),
            icctrancatch(band, "-t1 -i " + kSrgbFile + " -o " + kLab)};
}

TEST(MetricMapPictures, SixteenMapsOfTheLightnessBandThroughCmyk) {
    const BandLab lab = band_through_cmyk();
    ASSERT_EQ(lab.samplab.rows, 256);
    ASSERT_EQ(lab.reflab.cols, 256);

    const gfx::Handle fig = gfx::figure({{"Position", {0, 0, 1360, 1240}}, {"Color", {1, 1, 1}}});
    gfx::colormap(fig, gfx::jet(64));
    for (int d = 1; d <= 16; ++d) {
        const MetricMap m = finderr(lab.samplab, lab.reflab, d, 5);
        ASSERT_EQ(m.temp.rows, 256) << d;
        const int row = (d - 1) / 4, col = (d - 1) % 4;
        const gfx::Handle ax = gfx::axes(
            fig, {{"Position", {0.03 + 0.245 * col, 0.765 - 0.245 * row, 0.17, 0.19}}});
        gfx::imagesc(ax, m.temp);
        gfx::axis(ax, "image");
        gfx::set(ax, {{"XTickLabel", {}}, {"YTickLabel", {}}});
        gfx::title(ax, m.pltitle, {{"FontWeight", "bold"}});
        gfx::colorbar(ax, "vert");
    }
    const QImage img = gfx::render_figure(fig);
    const auto path = test::artifact_path("metric_maps_sheet.png");
    ASSERT_TRUE(img.save(QString::fromStdString(path.string())));
    gfx::close(fig);

    // What the hue-angle map shows: values inside the fold everywhere, and the cyans and blues
    // (hues 0.45 to 0.7 of a turn) keep their differences between the blanked rows.
    const MetricMap hue = finderr(lab.samplab, lab.reflab, 12, 5);
    int kept = 0, total = 0;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            const double v = hue.temp(r, c);
            ASSERT_LE(std::fabs(v), 200);
            const bool chromatic = r >= 6 && r < 200;  // saturation above about 0.2
            if (chromatic && c >= 115 && c <= 179) {
                ++total;
                if (v != 0) ++kept;
            }
        }
    EXPECT_EQ(kept, total);
}

TEST(MetricMapPictures, TheFourColourMapsAndTheirInversions) {
    const char* names[] = {"WYRMBK", "WYGCBK", "jet", "gray"};
    const gfx::Handle fig = gfx::figure({{"Position", {0, 0, 720, 480}}, {"Color", {1, 1, 1}}});
    for (int i = 0; i < 8; ++i) {
        const int map = i / 2 + 1, inv = i % 2;
        const ColorArray rows = pseudo_colormap(map, inv);
        ColorArray strip(1, rows.rows, 3);
        for (int r = 0; r < rows.rows; ++r)
            for (int k = 0; k < 3; ++k) strip(0, r, k) = rows(r, k);
        const gfx::Handle ax = gfx::axes(fig, {{"Position", {0.3, 0.9 - 0.115 * i, 0.65, 0.08}}});
        gfx::image(ax, strip, {{"XData", {1, 64}}, {"YData", {1, 1}}});
        gfx::set(ax, {{"XTickLabel", {}}, {"YTickLabel", {}}});
        gfx::text(ax, -1.5, 1,
                  std::string(names[map - 1]) + (inv ? " inverted" : ""),
                  {{"HorizontalAlignment", "right"}, {"Interpreter", "none"}});
    }
    const QImage img = gfx::render_figure(fig);
    const auto path = test::artifact_path("metric_maps_colormaps.png");
    ASSERT_TRUE(img.save(QString::fromStdString(path.string())));
    gfx::close(fig);
}

}  // namespace
}  // namespace cw
