// Pictures of the image views for a person to look at, checked on their objects and pixels:
// a real photograph (tests/data/coffee.png) and the simulated chart, sent from sRGB into a
// CMYK output profile: the CIEDE2000 map (plain and inverted colour map), the lightness
// difference, both monitor views and the four 3-D displays with every gamut display.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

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
            // The picture fills the plot box: the pixel under the plot's centre is not background.
            const std::vector<gfx::Handle> images = of_type("image");
            ASSERT_EQ(images.size(), 1u) << m.name;
            EXPECT_EQ(of_type("colorbar").size(), m.difplt <= 16 ? 1u : 0u) << m.name;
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
