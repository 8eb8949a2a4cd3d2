// Pictures of the image views for a person to look at, checked on their objects and pixels:
// a real photograph (tests/data/coffee.png) and the simulated chart, sent from sRGB into a
// CMYK output profile: the CIEDE2000 map (plain and inverted colour map), the lightness
// difference, both monitor views and the four 3-D displays with every gamut display.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/render/renderer.h"
#include "platform/image_io/image_io.h"
#include "plot/pseudo_colormaps.h"
#include "tests/plot/image_fixture.h"

namespace cw::test {
namespace {

ColorArray coffee() {
    const ImageReadResult r = read_image_file(std::string(CW_SOURCE_DIR) + "/tests/data/coffee.png");
    if (!r.ok() || r.image.is16()) return {};
    return map(cast<double>(r.image.u8), [](double v) { return v / 255; });
}

class ImagePictures : public ImageViewTest {
protected:
    void SetUp() override {
        ImageViewTest::SetUp();
        set_box(1, kSrgbFile, 0);
        set_box(2, kCmykFile, 1);
        h.hzoom = 0;
        h.transimg = 0.3;
        h.axpos = h["axes1"].position();  // as the program takes it at start-up
    }

    // The rendered colour of pixel (row, col) (0-based) of the picture in axes1.
    static QRgb picture_pixel(const QImage& img, gfx::Handle ax, int row, int col) {
        const gfx::AxesLayout L = gfx::layout_axes(ax, img.width(), img.height());
        const double x = L.box.x + (col + 1 - L.x.lo) / (L.x.hi - L.x.lo) * L.box.w;
        const double y = L.box.y + (row + 1 - L.y.lo) / (L.y.hi - L.y.lo) * L.box.h;  // row 1 on top
        return img.pixel(static_cast<int>(x), static_cast<int>(y));
    }
    static int distance(QRgb a, const Rgb& b) {
        return std::max({std::abs(qRed(a) - static_cast<int>(std::lround(b[0] * 255))),
                         std::abs(qGreen(a) - static_cast<int>(std::lround(b[1] * 255))),
                         std::abs(qBlue(a) - static_cast<int>(std::lround(b[2] * 255)))});
    }
    // The picture is shown smaller than its pixels when it is large: the screen pixel over
    // picture pixel (r, c) shows it or one of its neighbours. The smallest distance of `f`.
    template <class F>
    static int nearest_of(int r, int c, F f) {
        int best = 1000;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) best = std::min(best, f(r + dr, c + dc));
        return best;
    }
    // Pixels of the picture to check: a grid over it.
    std::vector<std::array<int, 2>> probes(const ColorArray& pic) const {
        std::vector<std::array<int, 2>> out;
        for (int i = 1; i < 6; ++i)
            for (int j = 1; j < 6; ++j) out.push_back({pic.rows * i / 6, pic.cols * j / 6});
        return out;
    }

    QImage save(const std::string& name) const {
        const QImage img = gfx::render_figure(gfx::ancestor_figure(ax1()), QSize(1000, 750));
        EXPECT_FALSE(img.isNull());
        EXPECT_TRUE(img.save(QString::fromStdString(artifact_path(name).string())));
        return img;
    }

    // Draws every display of the picture and saves it as <prefix>_<what>.png.
    void all_displays(int pltype, const std::string& prefix) {
        const struct {
            int difplt, cmapinv;
            const char* name;
        } maps[] = {{7, 0, "dE00"}, {7, 1, "dE00_inverted"}, {9, 0, "dL"}, {17, 0, "input_monitor"},
                    {18, 0, "output_monitor"}};
        for (const auto& m : maps) {
            h.cmapinv = m.cmapinv;
            const MainWindowState out = draw(pltype, m.difplt);
            ASSERT_EQ(out.pltOK, 1) << m.name;
            const QImage img = save(prefix + "_" + m.name + ".png");
            const std::vector<gfx::Handle> images = of_type("image");
            ASSERT_EQ(images.size(), 1u) << m.name;
            EXPECT_EQ(of_type("colorbar").size(), m.difplt <= 16 ? 1u : 0u) << m.name;
            // What a person sees at a pixel is that pixel's value: the map through the colour
            // map (its ends exactly), the monitor view in its own colours.
            const gfx::Handle fig = gfx::ancestor_figure(ax1());
            if (m.difplt <= 16) {
                const ColorArray cmap = gfx::colormap(fig);
                const MetricMap map = finderr(out.samplab, out.reflab, m.difplt, pltype);
                const double lo = min_all(map.temp), hi = max_all(map.temp);
                for (const auto& [r, c] : probes(map.temp)) {
                    const int d = nearest_of(r, c, [&](int rr, int cc) {
                        const double v = map.temp(rr, cc);
                        const int row = std::clamp(static_cast<int>(std::floor((v - lo) / (hi - lo) * 64)), 0, 63);
                        return distance(picture_pixel(img, ax1(), r, c), {cmap(row, 0), cmap(row, 1), cmap(row, 2)});
                    });
                    EXPECT_LE(d, 1) << m.name << " at " << r << ", " << c;
                }
            } else {
                const ColorArray shown = *gfx::get(images[0], "CData").array();
                for (const auto& [r, c] : probes(shown)) {
                    const int d = nearest_of(r, c, [&](int rr, int cc) {
                        Rgb want{};
                        for (int k = 0; k < 3; ++k) want[static_cast<size_t>(k)] = std::clamp(shown(rr, cc, k), 0.0, 1.0);
                        return distance(picture_pixel(img, ax1(), r, c), want);
                    });
                    EXPECT_LE(d, 1) << m.name << " at " << r << ", " << c;
                }
            }
        }
        for (int g = 1; g <= 3; ++g)
            for (int d = 19; d <= 22; ++d) {
                h.gamdisp = g;
                const MainWindowState out = draw(pltype, d);
                ASSERT_EQ(out.pltOK, 1) << d << " " << g;
                EXPECT_EQ(gfx::is_valid(out.wiresurf), g > 1);
                EXPECT_FALSE(of_type("line").empty());
                save(prefix + "_" + std::to_string(d) + "_gamdisp" + std::to_string(g) + ".png");
            }
    }
};

TEST_F(ImagePictures, Photograph) {
    const ColorArray photo = coffee();
    ASSERT_EQ(photo.rows, 400);
    ASSERT_EQ(photo.cols, 600);
    left_flow(photo, 11);
    h.imgfull = std::string(CW_SOURCE_DIR) + "/tests/data/coffee.png";
    all_displays(11, "type11");
}

TEST_F(ImagePictures, Chart) {
    left_flow(test_chart(), 12);
    all_displays(12, "type12");
}

}  // namespace
}  // namespace cw::test
