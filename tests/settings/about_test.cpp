// The About box: its texts, sizes and logo, and the ways it closes.
#include <gtest/gtest.h>

#include "platform/graphics/model/object.h"
#include "platform/ui/axes_control.h"
#include "settings/about.h"
#include "settings/environment.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using AboutBox = ProgramWindowTest;

TEST_F(AboutBox, ShowsNameVersionBuildAndLogo) {
    set_default_text_font_size(10);
    // The checks run inside a queued callback. This flag shows that it found the waiting box,
    // which the calling code could not otherwise tell.
    bool seen = false;
    soon([&] {
        Window w = find_window("about_lumicor");
        ASSERT_TRUE(w);
        ASSERT_TRUE(waiting(w));
        seen = true;
        EXPECT_EQ(w.title(), "About Chromaweave");
        EXPECT_EQ(w.window_style(), "modal");
        // The version is joined to the text around it at compile time, so the macro has to expand
        // to a string literal.
        EXPECT_EQ(w["version"].string(), "Version: " CW_PROJECT_VERSION "  Chromaweave");
        const std::vector<std::string> notice = w["notice"].strings();
        // The size check is fatal because the three lines are then read by index.
        ASSERT_EQ(notice.size(), 3u);
        EXPECT_EQ(notice[0], "An explorer of ICC profiles and gamuts");
        EXPECT_EQ(notice[1], "Lumicor colour-management tools");
        EXPECT_EQ(notice[2], "Build  1-Dec-2009");
        EXPECT_EQ(w["version"].font_size(), 11);
        EXPECT_EQ(w["notice"].font_size(), 8);
        EXPECT_EQ(w["closebutton"].font_size(), 10);
        // The logo axes take the picture's 100 x 48 pixels at their layout position's left
        // and bottom (120 x 60 at 20, 16 from the top of a window 244 high), without axes
        // lines.
        EXPECT_EQ(w["BigLogobox"].position(), (Position{21, 169, 100, 48}));
        const gfx::Handle ax = axes_of(w["BigLogobox"]);
        ASSERT_TRUE(gfx::is_valid(ax));
        EXPECT_EQ(gfx::type_of(ax), "axes");
        EXPECT_FALSE(gfx::lookup(ax)->on("Visible"));
        const auto& kids = gfx::lookup(ax)->children;
        ASSERT_EQ(kids.size(), 1u);
        EXPECT_EQ(gfx::type_of(kids[0]), "image");
        EXPECT_TRUE(text_problems(w).empty());
        click(w["closebutton"]);
    });
    about_lumicor("Chromaweave");
    EXPECT_TRUE(seen);
    EXPECT_FALSE(find_window("about_lumicor"));
}

// With two names, the title uses the second. Escape and Return must leave the box waiting, so the
// close box is what ends the call.
TEST_F(AboutBox, ASecondNameReplacesTheFirstAndTheCloseBoxEndsTheWait) {
    soon([] {
        Window w = find_window("about_lumicor");
        ASSERT_TRUE(w);
        EXPECT_EQ(w.title(), "About Lumicor");
        // The box takes no keys.
        end_dialog_by(w, End::Escape, "", "closebutton");
        end_dialog_by(w, End::Return, "", "closebutton");
        EXPECT_TRUE(waiting(w));
        click_close_box(w);
    });
    about_lumicor("Chromaweave", "Lumicor");
    EXPECT_FALSE(find_window("about_lumicor"));
}

TEST_F(AboutBox, ASecondCallWhileItIsOpenReusesTheBox) {
    size_t boxes_seen = 0;
    soon([&] {
        Window first = find_window("about_lumicor");
        ASSERT_TRUE(first);
        // This inner callback is queued before the second call blocks and runs during that call's
        // wait, when both calls are open on the same box.
        soon([&, first] {
            for (const Window& w : open_windows()) boxes_seen += w.name() == "about_lumicor";
            EXPECT_EQ(find_window("about_lumicor"), first);
            // The second call renames the box that the first one opened as Chromaweave, without
            // opening another window.
            EXPECT_EQ(first.title(), "About Lumicor");
            // The logo is still a single image, so reusing the box does not draw a second one over
            // it.
            EXPECT_EQ(gfx::lookup(axes_of(first["BigLogobox"]))->children.size(), 1u);
            // One click has to end both waits: the nested call returns first, and then the outer
            // one.
            click(first["closebutton"]);
        });
        about_lumicor("Lumicor");
    });
    about_lumicor("Chromaweave");
    EXPECT_EQ(boxes_seen, 1u);
    EXPECT_FALSE(find_window("about_lumicor"));
}

}  // namespace
}  // namespace cw::test
