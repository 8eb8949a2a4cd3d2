// A data flow drawn as the user gets it: the real colour engine, the real plot engine, the
// view buttons. AdobeRGB into sRGB shows the sRGB solid inside the AdobeRGB wireframe.
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "main_window/flows.h"
#include "main_window/profile_boxes.h"
#include "main_window/zoom_views.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/axes_control.h"
#include "tests/main_window/main_window_fixture.h"

namespace cw {
namespace {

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
    h = update_L(h, 0, all_columns());
    h["popupmenu_pltype"].set_value(1);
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

}  // namespace
}  // namespace cw
