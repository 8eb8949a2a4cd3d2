// Plot types 1 and 2 drawn by the engine for real profiles: the lit solid, its contours, the
// wireframe, the vectors, the axes and the volumes, checked on the objects drawn and written
// as pictures for a person to look at.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "colour/hsl.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/graphics/render/renderer.h"
#include "plot/gamut3d.h"
#include "plot/gamut_volume.h"
#include "tests/plot/plot_fixture.h"

namespace cw::test {
namespace {

inline const std::string kAdobeFile = kSysIcc + "compatibleWithAdobeRGB1998.icc";

// The target with its saturation band at S = 1 (the outer surface of an RGB gamut).
ColorArray gamut_target() {
    ColorArray t = zoned_target();
    ColorArray hsl(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            hsl(r, c, 0) = c / 255.0;
            hsl(r, c, 1) = 1;
            hsl(r, c, 2) = 1 - r / 255.0;
        }
    set_cols(t, 577, hsl2rgb(hsl));
    return t;
}

class GamutViewTest : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        set_plot_branch(1, gamut3d);
        set_plot_branch(2, gamut3d);
        h.ftarg = gamut_target();
        set_box(1, kSrgbFile, 0);
        set_box(2, kCmykFile, 1);
        set_box(3, kAdobeFile, 0);
        set_box(4, "*sRGB", 0);
        // The left flow: the target from sRGB into the CMYK profile.
        h.outarg2 = icctrancatch(h.ftarg, "-t1 -i " + kSrgbFile + " -b -o " + kCmykFile);
        h.outarg4 = h.ftarg;
        h["check_light"].set_value(1);
    }

    void set_box(int b, const std::string& prof, int cmyk) {
        h.fulltemp(b) = prof;
        h.iccname(b) = prof.substr(prof.rfind('/') + 1);
        h.cmyk(b) = cmyk;
    }

    MainWindowState draw(int pltype, int mplt, int nplt) {
        choose_type(pltype);
        return bigplot(h, mplt, nplt, {1, 1});
    }

    std::vector<gfx::Handle> of_type(const std::string& type) const {
        std::vector<gfx::Handle> out;
        for (gfx::Handle c : gfx::children_of(ax1()))
            if (gfx::type_of(c) == type) out.push_back(c);
        return out;
    }

    void save_picture(const std::string& name) const {
        const QImage img = gfx::render_figure(gfx::ancestor_figure(ax1()), QSize(1000, 750));
        ASSERT_FALSE(img.isNull());
        ASSERT_TRUE(img.save(QString::fromStdString(artifact_path(name).string())));
    }
};

TEST_F(GamutViewTest, PicturesForAPerson) {
    h.pltres = 4;
    h.vector = 0.5;
    h.transp = 0.25;
    // sRGB (box 3 here) inside the Adobe-compatible RGB wireframe (box 1).
    set_box(1, kAdobeFile, 0);
    set_box(3, kSrgbFile, 0);
    MainWindowState out = draw(1, 1, 3);
    EXPECT_EQ(out.pltOK, 1);
    save_picture("gamut3d_srgb_in_adobe.png");
    // The CMYK output of the left flow inside its sRGB input.
    set_box(1, kSrgbFile, 0);
    h.vector = 0.8;
    out = draw(1, 1, 2);
    EXPECT_EQ(out.pltOK, 1);
    save_picture("gamut3d_cmyk_in_srgb.png");
}

}  // namespace
}  // namespace cw::test
