// The corner-adjustment dialog driven as the user drives it: its answers and the values each
// returns, the window it opens, the rules of each chart group, the starting step, the 44 move
// buttons, the eight coordinate boxes, the two sliders, the step radios, the zoom and lighten
// toggles and the preview it draws.
#include "print_test/roi_selectcorners.h"

#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "platform/core/numfmt.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/root.h"
#include "print_test/lightened_view.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using Handles = RoiSelectcornersHandles;

// What a dialog is opened with.
struct Opening {
    // The corners are 1-based and inclusive, so this region is 400 - 101 + 1 = 300 pixels wide and
    // 500 - 201 + 1 = 300 high. Many expected numbers below, such as the starting step of 5 and
    // the 330-pixel preview, depend on these defaults.
    RoiPoint ul{101, 201}, lr{400, 500};
    std::string prog = "QA-62";
    std::shared_ptr<const ImageArray> im = grey_image();
    // Lies inside both clamping ranges, 0.3 to 0.75 and 0.3 to 0.8, so a test sees a clamped value
    // only when it sets its own.
    std::optional<double> fillf = 0.5;
    std::optional<std::string> ini = std::string();
    // Lower-left first, then upper-right. When empty, the dialog completes the rectangle from the
    // other two corners.
    std::optional<std::array<RoiPoint, 2>> ll_ur{};
    std::optional<double> distort = 0.1;
};

// Shared base of the dialog tests. A test's lambda acts on the open window and has to end the
// dialog itself, by a button, a key or the close box, so that the call returns and its result can
// be checked.
class CornerDialog : public ProgramWindowTest {
protected:
    // Opens the dialog, runs `drive` on its window while it waits.
    RoiSelectcornersResult run(std::function<void(Window)> drive, Opening o = {}) {
        // The opening is taken by value, so its image can be moved into the call while the
        // caller's own copy stays intact.
        return drive_dialog(kRoiSelectcornersWindow, std::move(drive), [&] {
            return roi_selectcorners(o.ul, o.lr, std::move(o.im), o.prog, o.fillf, o.ini, o.ll_ur, o.distort);
        });
    }
    // Returns a copy of the window's record. It does not follow later clicks, so tests read it
    // again after each action, and a changed copy counts only once it is written back with
    // set_guidata.
    static Handles record(Window w) { return guidata<Handles>(w); }
    static RoiCorners corners_of(Window w) { return record(w).corners(); }
};

// Each way of ending the dialog starts from the same two edits, a corner move and a distortion
// change. This shows which endings return the edited values and which return the values passed in.
TEST_F(CornerDialog, EveryAnswerAndTheValuesItReturns) {
    const struct {
        const char* what;
        End how;
        const char* button;
        const char* answer;
        // True when the edits come back. The answer text alone does not tell: the Cancel button
        // and the close box both answer "Cancel", but only the button returns the current corners
        // and distortion.
        bool current;
    } cases[] = {
        {"Yes, Continue", End::Button, "push_continue", "Yes, Continue", true},
        {"another region", End::Button, "multi_roi", "Yes, Select another region", true},
        {"try again", End::Button, "push_tryagain", "No, Try again", true},
        {"Cancel button", End::Button, "push_cancel", "Cancel", true},
        {"Escape", End::Escape, "", "No", true},
        {"Return", End::Return, "", "Yes, Continue", true},
        {"close box", End::CloseBox, "", "Cancel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opening o;
        o.prog = "unknown chart";  // every answer button enabled, no fill slider
        o.fillf = 0.9;
        o.distort = 0.3;
        const RoiSelectcornersResult r = run(
            [&c](Window w) {
                click(w["pushbutton_ULC_RM"]);  // upper-left corner 5 right (a coarse start)
                w["slider_dist"].set_value(-0.41);
                // The value is set from code and the callback is then run by name, so that the
                // record takes the new distortion. -0.41 is -20.5 steps of 0.02, which rounds to
                // -21 steps, or -0.42.
                roi_selectcorners("slider_dist_Callback", w["slider_dist"]);
                end_dialog_by(w, c.how, c.button, "text1");
            },
            o);
        EXPECT_EQ(r.roi_action, c.answer);
        EXPECT_EQ(r.fillf, 0.9) << "kept: no group clamps it";
        EXPECT_EQ(r.lr, (RoiPoint{400, 500}));
        if (c.current) {
            EXPECT_EQ(r.ul, (RoiPoint{106, 201}));
            EXPECT_EQ(r.distort, -0.42) << "-20.5 fiftieths, halves away from zero";
        } else {
            EXPECT_EQ(r.ul, (RoiPoint{101, 201})) << "as passed in";
            EXPECT_EQ(r.distort, 0.3);
        }
    }
    // Express, on a chart that allows it.
    Opening o;
    // Express needs its own opening because the default chart, QA-62, has that button disabled.
    o.prog = "Graywedge";
    const RoiSelectcornersResult r = run([](Window w) { click(w["expressbutton"]); }, o);
    EXPECT_EQ(r.roi_action, "Yes, Continue in Express mode");
}

// Three fill factors are in play: 0.9 passed in, 0.8 after the chart group's limit is applied on
// opening, and 0.4 set on the slider. The close box drops the slider's change but keeps the
// clamping, so 0.8 comes back.
TEST_F(CornerDialog, TheCloseBoxReturnsTheFillFactorAsTheGroupClampedIt) {
    Opening o;
    o.prog = "QA-62";
    o.fillf = 0.9;
    const RoiSelectcornersResult r = run(
        [](Window w) {
            w["slider_fill"].set_value(0.4);
            roi_selectcorners("slider_fill_Callback", w["slider_fill"]);
            EXPECT_EQ(record(w).fillf, 0.4);
            click_close_box(w);
        },
        o);
    EXPECT_EQ(r.roi_action, "Cancel");
    EXPECT_EQ(r.fillf, 0.8);
}

TEST_F(CornerDialog, TheWindowAsItOpens) {
    // The font sizes expected below, 8 to 11, are offsets from this base of 10, so it has to be
    // set before the dialog is built.
    set_default_text_font_size(10);
    Opening o;
    o.prog = "qa-62";
    // These two corners lie slightly off the rectangle, so a box that showed a coordinate derived
    // from ul or lr would fail.
    o.ll_ur = std::array<RoiPoint, 2>{RoiPoint{105, 495}, RoiPoint{398, 207}};
    run(
        [](Window w) {
            // The chart name was passed in lower case, and the title shows it in capitals.
            EXPECT_EQ(w.title(), "QA-62 ROI selection");
            EXPECT_EQ(w.window_style(), "modal");
            EXPECT_EQ(w["text1"].string(), "Is the selected region OK?");
            EXPECT_EQ(w["push_continue"].string(), "Yes, Continue");
            EXPECT_EQ(w["expressbutton"].string(), "Yes, Continue in Express mode");
            EXPECT_EQ(w["multi_roi"].string(), "Yes, Select another region");
            EXPECT_EQ(w["push_tryagain"].string(), "No, Try again");
            EXPECT_EQ(w["push_cancel"].string(), "Cancel");
            EXPECT_EQ(w["togglebutton_zoom"].value(), 1);
            // The caption names what the next click does, not the present state: the window opens
            // zoomed in and offers to zoom out.
            EXPECT_EQ(w["togglebutton_zoom"].string(), "Zoom out");
            // This toggle runs opposite to the record: its value is 1 while the record's lighten
            // is 0, and the caption offers to lighten.
            EXPECT_EQ(w["togglebutton_lighten"].value(), 1);
            EXPECT_EQ(w["togglebutton_lighten"].string(), "Lighten");
            EXPECT_EQ(w["slider_dist"].value(), 0.1);
            EXPECT_EQ(w["slider_dist"].min(), -1);
            EXPECT_EQ(w["slider_dist"].max(), 1);
            EXPECT_EQ(w["text_dist"].string(), "Distortion 0.1");
            EXPECT_EQ(w["text_fill"].string(), "Fill factor (linear) 0.5");
            // Font sizes by group.
            const std::pair<const char*, double> fonts[] = {
                {"text1", 11},          {"text5", 11},          {"push_continue", 10}, {"pushbutton_up", 10},
                {"text3", 10},          {"pixel_size", 9},      {"pushbutton_topup", 9}, {"togglebutton_lighten", 9},
                {"text_YBL", 9},        {"text_dist", 9},       {"pushbutton_LRC_DM", 8}, {"pushbutton_ULC_LM", 8},
                {"edit_XTR", 8},        {"radio_xc", 8},        {"text_pxtl", 8},
            };
            for (const auto& [tag, size] : fonts) EXPECT_EQ(w[tag].font_size(), size) << tag;
            EXPECT_EQ(w["radio_xc"].value(), 0);
            for (const char* box : {"edit_XTL", "edit_YBR", "edit_XTR", "edit_YBL"})
                EXPECT_EQ(w[box].background_color(), default_control_background()) << box;
            for (const char* s : {"slider_fill", "slider_dist"})
                EXPECT_EQ(w[s].background_color(), (Rgb{0.9, 0.9, 0.9})) << s;
            // The boxes show each corner, and the size text comes from ul and lr.
            EXPECT_EQ(w["pixel_size"].strings(), (std::vector<std::string>{"(300x300", "of 800x1000 pixels)"}));
            const std::pair<const char*, const char*> boxes[] = {
                {"edit_XTL", "101"}, {"edit_YTL", "201"}, {"edit_XBR", "400"}, {"edit_YBR", "500"},
                {"edit_XBL", "105"}, {"edit_YBL", "495"}, {"edit_XTR", "398"}, {"edit_YTR", "207"},
            };
            for (const auto& [tag, text] : boxes) EXPECT_EQ(w[tag].string(), text) << tag;
            const Handles h = record(w);
            EXPECT_EQ(h.zoomin, 1);
            EXPECT_EQ(h.lighten, 0);
            // The map is already in the record although the view opens unlightened.
            EXPECT_EQ(h.lightmap, lightmap());
            EXPECT_EQ(h.sz_array, (std::array<int, 3>{1000, 800, 3}));
            // The margins are the pixels shown around the region on each side in the zoomed-in
            // preview: 300 + 2 * 15 gives the 330 checked in the preview tests.
            EXPECT_EQ(h.hmarg, 15);
            EXPECT_EQ(h.wmarg, 15);
            EXPECT_EQ(text_problems(w), std::vector<std::string>{});
            click(w["push_continue"]);
        },
        o);
}

// Only corners, image and chart name are passed, so fill factor, settings path, distortion and the
// two remaining corners must come from the defaults.
TEST_F(CornerDialog, FourInputsTakeTheDefaults) {
    // Made before the call because the default settings path is expected inside this temporary
    // folder.
    TempConfigHome config;
    // Queued before the dialog opens, since the call below does not return until the dialog has
    // been answered.
    soon([&config] {
        Window w = find_window(kRoiSelectcornersWindow);
        ASSERT_TRUE(w);
        const Handles h = record(w);
        EXPECT_EQ(h.fillf, 0.6);
        EXPECT_EQ(h.file_ini, (config.path() / "Lumicor" / "lumicor.ini").string());
        // The missing corners complete an upright rectangle: ll takes x from ul and y from lr, and
        // ur takes x from lr and y from ul.
        EXPECT_EQ(h.ll, (RoiPoint{101, 500}));
        EXPECT_EQ(h.ur, (RoiPoint{400, 201}));
        EXPECT_EQ(h.distort, 0);
        EXPECT_EQ(w["text_dist"].string(), "Distortion 0");
        click(w["push_continue"]);
    });
    const RoiSelectcornersResult r = roi_selectcorners({101, 201}, {400, 500}, grey_image(), "star");
    EXPECT_EQ(r.roi_action, "Yes, Continue");
    EXPECT_EQ(r.ll, (RoiPoint{101, 500}));
}

// The chart name picks the fill range, whether the fill slider shows, and which extra answers are
// enabled. The mixed-case rows show that this choice ignores case. Inputs outside the range move
// to its nearer end, such as 0.9 to 0.75 or 0.1 to 0.3.
TEST_F(CornerDialog, TheRulesOfEachChartGroup) {
    const struct {
        const char* prog;
        double fillf_in;
        bool slider_shown;
        double lo, hi;  // 0: the range is not set
        double fillf;
        bool another, express;
    } cases[] = {
        {"Chartbundle_1", 0.9, true, 0.3, 0.75, 0.75, false, true},
        {"chartbundle_8", 0.2, true, 0.3, 0.75, 0.3, false, true},
        {"chartbundle_6", 0.9, false, 0.3, 0.75, 0.75, false, true},
        {"acuitykit_2", 0.5, false, 0.3, 0.75, 0.5, false, true},
        {"QA-62", 0.9, true, 0.3, 0.8, 0.8, false, false},
        {"ST-51", 0.5, true, 0.3, 0.8, 0.5, false, false},
        {"circle_12", 0.1, true, 0.3, 0.8, 0.3, false, false},
        {"graywedge-auto", 0.5, true, 0.3, 0.8, 0.5, false, true},
        {"GRAYWEDGE", 0.5, true, 0.3, 0.8, 0.5, false, true},
        {"SFR", 0.9, false, 0, 0, 0.9, true, true},
        {"star", 0.5, false, 0, 0, 0.5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prog);
        Opening o;
        o.prog = c.prog;
        o.fillf = c.fillf_in;
        const RoiSelectcornersResult r = run(
            [&c](Window w) {
                EXPECT_EQ(w["slider_fill"].visible(), c.slider_shown);
                EXPECT_EQ(w["text_fill"].visible(), c.slider_shown);
                EXPECT_TRUE(w["slider_dist"].visible());
                // Depends on the range and not on visibility: chartbundle_6 and acuitykit_2 hide
                // the slider but still have a range, and their fill factor is still clamped.
                if (c.lo > 0) {
                    EXPECT_EQ(w["slider_fill"].min(), c.lo);
                    EXPECT_EQ(w["slider_fill"].max(), c.hi);
                    EXPECT_EQ(w["slider_fill"].value(), c.fillf);
                    EXPECT_EQ(w["text_fill"].string(), "Fill factor (linear) " + num2str_sig(c.fillf, 3));
                    // Arrow moves of 0.05, trough moves of 0.1.
                    const SliderStep step = w["slider_fill"].slider_step();
                    // Slider steps are fractions of the whole range, so multiplying by the span
                    // gives the real move. For 0.3 to 0.8 an arrow step of 0.1 is 0.1 * 0.5 =
                    // 0.05.
                    EXPECT_NEAR(step[0] * (c.hi - c.lo), 0.05, 1e-12);
                    EXPECT_NEAR(step[1] * (c.hi - c.lo), 0.1, 1e-12);
                }
                EXPECT_EQ(w["multi_roi"].enable(), c.another ? "on" : "off");
                EXPECT_EQ(w["expressbutton"].enable(), c.express ? "on" : "off");
                // The record already holds the clamped value before the user touches anything.
                EXPECT_EQ(record(w).fillf, c.fillf);
                click(w["push_continue"]);
            },
            o);
        EXPECT_EQ(r.fillf, c.fillf);
    }
}

// Pins the limit between a fine and a coarse start. The region is `side` pixels wide and 40 more
// high, so at 251 x 291 the step is still 1 although the height is above the limit, and at 252 x
// 292 it becomes 5.
TEST_F(CornerDialog, TheStartingStepCountsOnlyUpperLeftAndLowerRight) {
    for (const int side : {251, 252}) {
        SCOPED_TRACE(side);
        Opening o;
        o.ul = {11, 21};
        o.lr = {10 + side, 20 + side + 40};
        // Far-off lower-left and upper-right corners play no part.
        o.ll_ur = std::array<RoiPoint, 2>{RoiPoint{1, 900}, RoiPoint{700, 1}};
        run(
            [side](Window w) {
                const int step = side == 251 ? 1 : 5;
                EXPECT_EQ(record(w).mv, step);
                EXPECT_EQ(w["radio_fine"].value(), step == 1 ? 1 : 0);
                EXPECT_EQ(w["radio_coarse"].value(), step == 5 ? 1 : 0);
                EXPECT_EQ(w["radio_xc"].value(), 0);
                click(w["push_continue"]);
            },
            o);
    }
}

// ---- moves ------------------------------------------------------------------------------------

// The direction a corner-button tag names, read from the tag itself: pushbutton_, the corner
// (ULC, URC, LLC, LRC), _, then U or D and L or R, then M.
std::array<RoiPoint, 4> named_direction(const std::string& tag) {
    // Works only for corner tags; the caller looks up region and edge moves in its table first.
    // For pushbutton_ULC_ULM the three characters at 11 give ULC, and dropping the first 15 and
    // the final M leaves UL.
    std::array<RoiPoint, 4> d{};
    const std::string corner = tag.substr(11, 3), code = tag.substr(15, tag.size() - 16);
    // The index follows the order ul, ur, ll, lr used in the expected moves. Whatever is not one
    // of the first three corners counts as the lower-right one.
    const int i = corner == "ULC" ? 0 : corner == "URC" ? 1 : corner == "LLC" ? 2 : 3;
    auto has = [&](char ch) { return code.find(ch) != std::string::npos; };
    // Rows grow downwards, so up is -1 in y. A code with one letter leaves the other coordinate at
    // 0, and a code like UL sets both.
    d[i] = {has('L') ? -1 : has('R') ? 1 : 0, has('U') ? -1 : has('D') ? 1 : 0};
    return d;
}

// Clicks each button from the same start and compares all eight coordinates, so a button that also
// moves a corner it should leave alone fails too.
TEST_F(CornerDialog, EveryMoveButtonMovesItsCornersByTheStep) {
    const std::vector<CornerMove>& moves = corner_moves();
    ASSERT_EQ(moves.size(), 44u);
    std::set<std::string> tags;
    for (const CornerMove& m : moves) tags.insert(m.tag);
    EXPECT_EQ(tags.size(), 44u) << "no tag twice";
    // The region and edge moves as the dialog's description gives them (ul, ur, ll, lr).
    const std::map<std::string, std::array<RoiPoint, 4>> named = {
        {"pushbutton_up", {{{0, -1}, {0, -1}, {0, -1}, {0, -1}}}},
        {"pushbutton_down", {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}},
        {"pushbutton_L", {{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}}},
        {"pushbutton_R", {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}}},
        {"pushbutton_topup", {{{0, -1}, {0, -1}, {0, 0}, {0, 0}}}},
        {"pushbutton_topdown", {{{0, 1}, {0, 1}, {0, 0}, {0, 0}}}},
        {"pushbutton_botup", {{{0, 0}, {0, 0}, {0, -1}, {0, -1}}}},
        {"pushbutton_botdown", {{{0, 0}, {0, 0}, {0, 1}, {0, 1}}}},
        {"pushbutton_leftL", {{{-1, 0}, {0, 0}, {-1, 0}, {0, 0}}}},
        {"pushbutton_leftR", {{{1, 0}, {0, 0}, {1, 0}, {0, 0}}}},
        {"pushbutton_rightL", {{{0, 0}, {-1, 0}, {0, 0}, {-1, 0}}}},
        {"pushbutton_rightR", {{{0, 0}, {1, 0}, {0, 0}, {1, 0}}}},
    };
    // The order is ul, ur, ll, lr. The corners form a slightly skewed shape, which tells
    // neighbouring corners apart, and they lie far enough from the border that no move of 5 is cut
    // short.
    const RoiCorners start{{101, 201}, {400, 205}, {105, 500}, {398, 495}};
    run(
        [&](Window w) {
            for (const CornerMove& m : moves) {
                SCOPED_TRACE(m.tag);
                const auto it = named.find(m.tag);
                const std::array<RoiPoint, 4> dir = it != named.end() ? it->second : named_direction(m.tag);
                Handles h = record(w);
                // Puts the corners back before each click, so moves do not add up over the 44
                // buttons and each result depends on one button alone.
                h.set_corners(start);
                set_guidata(w, h);
                ASSERT_TRUE(w.has(m.tag));
                EXPECT_EQ(w[m.tag].kind(), "pushbutton");
                EXPECT_FALSE(w[m.tag].tooltip_string().empty());
                click(w[m.tag]);
                const RoiCorners got = corners_of(w);
                // Pointers to the four corner members in the same order as the direction arrays,
                // so that one index serves both.
                const RoiPoint RoiCorners::*points[] = {&RoiCorners::ul, &RoiCorners::ur, &RoiCorners::ll,
                                                        &RoiCorners::lr};
                for (int i = 0; i < 4; ++i)
                    for (int k = 0; k < 2; ++k)
                        EXPECT_EQ((got.*points[i])[k], (start.*points[i])[k] + 5 * dir[i][k]) << i << "," << k;
                // The boxes follow at once.
                EXPECT_EQ(w["edit_XTR"].string(), std::to_string(got.ur[0]));
                EXPECT_EQ(w["edit_YBL"].string(), std::to_string(got.ll[1]));
            }
            click(w["push_continue"]);
        },
        Opening{.ul = {101, 201}, .lr = {398, 495}});
}

// Each coordinate is limited on its own to 1 up to the image size, so a move at the border may
// change the region's shape. With the top at row 3, moving up by 5 takes the top only to 1 but the
// bottom from 300 to 295.
TEST_F(CornerDialog, MovesStopAtTheBorderCoordinateByCoordinate) {
    const struct {
        const char* what;
        RoiCorners start;
        int step;                       // 5 or 25
        std::vector<const char*> clicks;
        RoiCorners end;
        // Only the right-edge case needs a wider image: there 980 and 990 plus 25 both stop at
        // 1000, which straightens the edge.
        int cols = 800;
    } cases[] = {
        {"the upper-left x at 3, left twice",
         {{3, 201}, {400, 201}, {3, 500}, {400, 500}}, 5, {"pushbutton_ULC_LM", "pushbutton_ULC_LM"},
         {{1, 201}, {400, 201}, {3, 500}, {400, 500}}},
        {"a diagonal along the border",
         {{1, 40}, {400, 40}, {1, 500}, {400, 500}}, 5, {"pushbutton_ULC_ULM"},
         {{1, 35}, {400, 40}, {1, 500}, {400, 500}}},
        {"the right edge at 990 of 1000",
         {{10, 201}, {980, 201}, {10, 500}, {990, 500}}, 25, {"pushbutton_rightR"},
         {{10, 201}, {1000, 201}, {10, 500}, {1000, 500}}, 1000},
        {"up with the top at row 3",
         {{100, 3}, {400, 3}, {100, 300}, {400, 300}}, 5, {"pushbutton_up"},
         {{100, 1}, {400, 1}, {100, 295}, {400, 295}}},
        {"the top edge down past the bottom",
         {{100, 300}, {400, 300}, {100, 320}, {400, 320}}, 25,
         {"pushbutton_topdown", "pushbutton_topdown", "pushbutton_topdown"},
         {{100, 375}, {400, 375}, {100, 320}, {400, 320}}},
        {"the top edge down to the last row",
         {{100, 960}, {400, 960}, {100, 990}, {400, 990}}, 25,
         {"pushbutton_topdown", "pushbutton_topdown", "pushbutton_topdown"},
         {{100, 1000}, {400, 1000}, {100, 990}, {400, 990}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opening o;
        o.prog = "SFR";
        o.im = grey_image(1000, c.cols);
        o.ul = c.start.ul;
        o.lr = c.start.lr;
        // Lower-left goes before upper-right here, the reverse of their order in RoiCorners.
        o.ll_ur = std::array<RoiPoint, 2>{c.start.ll, c.start.ur};
        const RoiSelectcornersResult r = run(
            [&c](Window w) {
                if (c.step == 25) click(w["radio_xc"]);
                // The starting step follows the region's size, so a small region may open at 1 and
                // needs the coarse radio first.
                if (c.step == 5 && record(w).mv != 5) click(w["radio_coarse"]);
                ASSERT_EQ(record(w).mv, c.step);
                for (const char* b : c.clicks) click(w[b]);
                click(w["push_continue"]);
            },
            o);
        EXPECT_EQ(r.corners(), c.end);
    }
}

// ---- coordinate boxes -------------------------------------------------------------------------

TEST_F(CornerDialog, TheCoordinateBoxesTakeOneNumberAndKeepEightPixels) {
    // ul [100 100], lr [500 600], ll [110 590], ur [490 110] in 1000 x 1000.
    const struct {
        const char* box;
        const char* typed;
        bool taken;
        int value;  // the coordinate afterwards
    } cases[] = {
        {"edit_XTL", "492", true, 492},   {"edit_XTL", "493", false, 100}, {"edit_XTL", "0", false, 100},
        {"edit_XTL", "", false, 100},     {"edit_XTL", "1+1", false, 100}, {"edit_XTL", "x", false, 100},
        {"edit_XTL", "1", true, 1},       {"edit_XTL", "0.5", true, 1},    {"edit_XTL", "491.6", true, 492},
        {"edit_XTL", "492.5", false, 100}, {"edit_XTL", "2 3", false, 100},
        {"edit_XBR", "1000", true, 1000}, {"edit_XBR", "1001", false, 500},
        {"edit_XBR", "108", true, 108},   {"edit_XBR", "107", false, 500},
        {"edit_XTR", "108", true, 108},   {"edit_XTR", "107", false, 490},
        {"edit_XBL", "492", true, 492},   {"edit_XBL", "493", false, 110},
        {"edit_YTR", "100", true, 100},   {"edit_YTR", "592", true, 592}, {"edit_YTR", "593", false, 110},
        {"edit_YTL", "592", true, 592},   {"edit_YTL", "593", false, 100},
        {"edit_YBL", "600", true, 600},   {"edit_YBL", "108", true, 108}, {"edit_YBL", "107", false, 590},
        {"edit_YBR", "1000", true, 1000}, {"edit_YBR", "1001", false, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
        Opening o;
        o.im = grey_image(1000, 1000);
        o.ul = {100, 100};
        o.lr = {500, 600};
        o.ll_ur = std::array<RoiPoint, 2>{RoiPoint{110, 590}, RoiPoint{490, 110}};
        const RoiSelectcornersResult r = run(
            [&c](Window w) {
                type_into(w[c.box], c.typed);
                // Holds for refused input as well: the box goes back to the stored coordinate, and
                // an accepted 491.6 shows as 492.
                EXPECT_EQ(w[c.box].string(), std::to_string(c.value)) << "the box shows the record";
                click(w["push_continue"]);
            },
            o);
        const std::string b = c.box;
        // The tag is taken apart by position: in edit_XTL, character 5 gives the axis and the text
        // from 6 on the corner.
        const RoiPoint& p = b.substr(6) == "TL" ? r.ul : b.substr(6) == "BR" ? r.lr : b.substr(6) == "BL" ? r.ll : r.ur;
        EXPECT_EQ(p[b[5] == 'X' ? 0 : 1], c.value);
    }
}

// Return has two meanings: inside a coordinate box it applies the text, and elsewhere in the
// dialog it answers "Yes, Continue".
TEST_F(CornerDialog, ReturnInABoxAppliesItAndTheDialogStays) {
    const RoiSelectcornersResult r = run([](Window w) {
        auto* box = w["edit_YBL"].as<QLineEdit>();
        // The box gets the focus first, as it would have when a user types in it.
        box->setFocus();
        box->setText("480");
        press_key(box, Qt::Key_Return);
        EXPECT_TRUE(waiting(w)) << "still open";
        EXPECT_EQ(record(w).ll, (RoiPoint{101, 480}));
        // The same key outside the boxes ends the dialog, and the result must still carry the
        // coordinate applied before.
        press_key(w["text1"].widget(), Qt::Key_Return);
    });
    EXPECT_EQ(r.roi_action, "Yes, Continue");
    EXPECT_EQ(r.ll, (RoiPoint{101, 480}));
}

// ---- sliders, radios, toggles -----------------------------------------------------------------

TEST_F(CornerDialog, TheSlidersSnapToTheirSteps) {
    const struct {
        const char* slider;
        double moved_to;
        double stored;
        const char* caption;
    } cases[] = {
        {"slider_fill", 0.62, 0.6, "Fill factor (linear) 0.6"},
        {"slider_fill", 0.63, 0.65, "Fill factor (linear) 0.65"},
        {"slider_fill", 0.775, 0.8, "Fill factor (linear) 0.8"},
        {"slider_dist", 0.013, 0.02, "Distortion 0.02"},
        {"slider_dist", 0.009, 0, "Distortion 0"},
        {"slider_dist", -0.009, 0, "Distortion 0"},
        {"slider_dist", -0.51, -0.52, "Distortion -0.52"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.moved_to));
        const RoiSelectcornersResult r = run([&c](Window w) {
            w[c.slider].set_value(c.moved_to);
            // The callback returns true when it knows the name, so a mistyped name stops the case
            // here.
            ASSERT_TRUE(roi_selectcorners(std::string(c.slider) + "_Callback", w[c.slider]));
            EXPECT_EQ(w[c.slider].value(), c.stored) << "the knob snaps";
            const std::string caption = c.slider == std::string("slider_fill") ? "text_fill" : "text_dist";
            EXPECT_EQ(w[caption].string(), c.caption);
            click(w["push_continue"]);
        });
        EXPECT_EQ(std::string(c.slider) == "slider_fill" ? r.fillf : r.distort, c.stored);
    }
    // The arrows and the trough, as the user clicks them.
    run([](Window w) {
        // These actions go through the real slider widget with no callback called by name, so they
        // also check that the slider is connected. From 0.1, an arrow adds 0.02 and the trough
        // then takes off 0.1.
        auto* dist = w["slider_dist"].as<QSlider>();
        dist->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_NEAR(record(w).distort, 0.12, 1e-12);
        dist->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_NEAR(record(w).distort, 0.02, 1e-12);
        auto* fill = w["slider_fill"].as<QSlider>();
        // From 0.5, the arrow takes off 0.05 and the trough then adds 0.1, which ends at 0.55.
        fill->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_NEAR(record(w).fillf, 0.45, 1e-12);
        fill->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_NEAR(record(w).fillf, 0.55, 1e-12);
        click(w["push_continue"]);
    });
}

TEST_F(CornerDialog, TheStepRadios) {
    run(
        [](Window w) {
            // The state is read afresh at each call of the lambda, since the record changes with
            // each radio click. A fatal failure in the helper ends this test's steps at once.
            ASSERT_NO_FATAL_FAILURE(expect_step_radio_cycle(w, [w] { return step_radio_state(w, record(w).mv); }));
            // The cycle leaves the step at 5, so a diagonal move takes the corner from (150, 200)
            // to (155, 205).
            click(w["pushbutton_LRC_DRM"]);
            EXPECT_EQ(record(w).lr, (RoiPoint{155, 205}));
            click(w["push_continue"]);
        },
        Opening{.ul = {100, 100}, .lr = {150, 200}});
}

// The window starts 15 before the region, at column 86 and row 186. Image column 101 is window
// pixel 16 and column 400 is pixel 315, so an outline at 15 and 316 runs one pixel outside the
// region on each side.
TEST_F(CornerDialog, ThePreviewOfTheWorkedExample) {
    Opening o;
    o.prog = "SFR";
    run(
        [](Window w) {
            // Zoomed in: rows 186..515, columns 86..415; the outline from (15, 15) to (316, 316).
            const gfx::Handle ax = axes_of(w["axes1"]);
            Handles h = record(w);
            ASSERT_TRUE(h.im_disp);
            EXPECT_EQ(h.im_disp->width, 330);
            EXPECT_EQ(h.im_disp->height, 330);
            // Pixel centres lie on whole numbers, so 330 pixels reach from 0.5 to 330.5.
            EXPECT_EQ(gfx::axis_limits(ax), (std::array<double, 4>{0.5, 330.5, 0.5, 330.5}));
            EXPECT_EQ(gfx::get_text(ax, "Visible"), "off");
            std::vector<gfx::Handle> lines = preview_lines(w);
            // Outline (4), centre mark (2), squares (1): "SFR" is one whole-chart patch.
            ASSERT_EQ(lines.size(), 7u);
            EXPECT_EQ(gfx::get_vector(lines[0], "XData"), (std::vector<double>{15, 316}));
            EXPECT_EQ(gfx::get_vector(lines[0], "YData"), (std::vector<double>{316, 316}));
            EXPECT_EQ(gfx::get_vector(lines[1], "YData"), (std::vector<double>{15, 15}));
            // The middle between 15 and 316 is 165.5, which the mark rounds to 166. With 12 pixels
            // to each side it runs from 154 to 178, which makes 25 points.
            EXPECT_EQ(gfx::get_vector(lines[4], "YData").front(), 166);
            EXPECT_EQ(gfx::get_vector(lines[4], "XData").size(), 25u) << "half length 12";
            EXPECT_EQ(gfx::get_vector(lines[4], "XData").front(), 154);

            click(w["togglebutton_zoom"]);
            EXPECT_EQ(w["togglebutton_zoom"].string(), "Zoom in");
            // The earlier copy still holds the zoomed-in picture, so the record is read again, and
            // the line handles are fetched again below.
            h = record(w);
            EXPECT_EQ(h.zoomin, 0);
            EXPECT_EQ(h.im_disp->width, 800);
            EXPECT_EQ(h.im_disp->height, 1000);
            lines = preview_lines(w);
            // Zoomed out, the window starts at column and row 1, so the same outline rule gives
            // 101 - 1 = 100 and 201 - 1 = 200.
            EXPECT_EQ(gfx::get_vector(lines[1], "XData").front(), 100) << "the upper-left corner at (100, 200)";
            EXPECT_EQ(gfx::get_vector(lines[1], "YData").front(), 200);
            // The outline and marks are separate line objects, so the picture's own pixels keep
            // the image's grey.
            for (uint8_t v : h.im_disp->rgb.data) ASSERT_EQ(v, 100) << "no tint";
            click(w["togglebutton_zoom"]);
            EXPECT_EQ(record(w).im_disp->width, 330);
            click(w["push_continue"]);
        },
        o);
}

// Here the lower-left and upper-right corners reach furthest out, so a window built from ul and lr
// alone would be too small.
TEST_F(CornerDialog, ThePreviewFollowsEachCornerAndTheDistortion) {
    // A quadrilateral: the outline runs through its four corners; the window spans them all.
    Opening o;
    o.prog = "chartbundle_1";
    o.ul = {120, 210};
    o.lr = {390, 480};
    o.ll_ur = std::array<RoiPoint, 2>{RoiPoint{101, 500}, RoiPoint{400, 201}};
    run(
        [](Window w) {
            const Handles h = record(w);
            EXPECT_EQ(h.im_disp->width, 400 + 15 - (101 - 15) + 1);
            EXPECT_EQ(h.im_disp->height, 500 + 15 - (201 - 15) + 1);
            std::vector<gfx::Handle> lines = preview_lines(w);
            ASSERT_EQ(lines.size(), 7u) << "outline, mark, the 24 squares in one line";
            // Lower-left to lower-right, in window coordinates (window from column 86, row 186).
            EXPECT_EQ(gfx::get_vector(lines[0], "XData"), (std::vector<double>{101 - 86, 390 - 86 + 2}));
            EXPECT_EQ(gfx::get_vector(lines[0], "YData"), (std::vector<double>{500 - 186 + 2, 480 - 186 + 2}));
            const std::vector<double> before = gfx::get_vector(lines[6], "XData");
            // The squares share one line object, with six values for each of the 24.
            EXPECT_EQ(before.size(), 24u * 6);
            // The distortion moves the squares.
            w["slider_dist"].set_value(0.5);
            roi_selectcorners("slider_dist_Callback", w["slider_dist"]);
            lines = preview_lines(w);
            // Only the squares are compared, and only for a change; their exact new places are not
            // checked here.
            EXPECT_NE(gfx::get_vector(lines[6], "XData"), before);
            click(w["push_continue"]);
        },
        o);
}

// On a flat image, sharpening changes only the pixels at the window's border, so the border shows
// that it took place and the inside shows the map alone.
TEST_F(CornerDialog, TheLightenedView) {
    // A flat grey 100 image: lightened, the window's inside shows the map's grey of 100 and its
    // border (300 and 400, clamped to 255) the map's grey of 255.
    run(
        [](Window w) {
            click(w["togglebutton_lighten"]);
            EXPECT_EQ(w["togglebutton_lighten"].string(), "Normal");
            Handles h = record(w);
            EXPECT_EQ(h.lighten, 1);
            const DisplayCopy& d = *h.im_disp;
            ASSERT_EQ(d.rgb.cols, 330);
            ASSERT_EQ(d.rgb.rows, 330);
            // Turns the map's grey into the byte stored in the picture, rounded to the nearest.
            const auto grey = [](double v) { return std::lround(255 * lightmap_grey(v)); };
            EXPECT_EQ(d.rgb(100, 100, 0), grey(100));
            EXPECT_EQ(d.rgb(100, 100, 2), grey(100));
            // The indexes are row, column and colour channel: this pixel lies on the top edge, and
            // the next one is the corner.
            EXPECT_EQ(d.rgb(0, 100, 1), grey(255));
            EXPECT_EQ(d.rgb(0, 0, 1), grey(255));
            EXPECT_EQ(gfx::get_text(axes_of(w["axes1"]), "Visible"), "off") << "hidden like the normal view";
            EXPECT_EQ(preview_lines(w).size(), 7u) << "outline, mark and squares drawn over it";
            // Zoomed out the whole image is sharpened.
            click(w["togglebutton_zoom"]);
            EXPECT_EQ(record(w).im_disp->width, 800);
            click(w["togglebutton_lighten"]);
            EXPECT_EQ(w["togglebutton_lighten"].string(), "Lighten");
            h = record(w);
            EXPECT_EQ(h.lighten, 0);
            for (uint8_t v : h.im_disp->rgb.data) ASSERT_EQ(v, 100);
            click(w["push_continue"]);
        },
        Opening{.prog = "SFR"});
}

// The cross depends on the exact lower-case name, unlike the chart group rules, which ignore case:
// "Star" gets the seven usual lines and no cross.
TEST_F(CornerDialog, TheStarCrossOnlyForStar) {
    for (const char* prog : {"star", "Star"}) {
        SCOPED_TRACE(prog);
        Opening o;
        o.prog = prog;
        run(
            [prog](Window w) {
                const std::vector<gfx::Handle> lines = preview_lines(w);
                const size_t cross = std::string(prog) == "star" ? 2 : 0;
                ASSERT_EQ(lines.size(), 7u + cross);
                if (cross) {
                    // The cross lines come after the seven usual ones. This one stands at the
                    // unrounded middle, (15 + 316) / 2 = 165.5, while the centre mark is rounded
                    // to 166.
                    EXPECT_EQ(gfx::get_vector(lines[7], "XData"), (std::vector<double>{165.5, 165.5}));
                    EXPECT_EQ(gfx::get_rgb(lines[8], "Color"), (gfx::Rgb{0, 1, 1}));
                }
                click(w["push_continue"]);
            },
            o);
    }
}

// Callbacks can be reached by name without a click. A known name acts on the record, here with the
// coarse step from (101, 500) to (96, 505), and an unknown name returns false even when it is
// given an existing control.
TEST_F(CornerDialog, ItsCallbacksByName) {
    run([](Window w) {
        EXPECT_TRUE(roi_selectcorners("pushbutton_LLC_DLM_Callback", w["pushbutton_LLC_DLM"]));
        EXPECT_EQ(record(w).ll, (RoiPoint{96, 505}));
        EXPECT_FALSE(roi_selectcorners("no_such_Callback", w["pushbutton_R"]));
        click(w["push_continue"]);
    });
}

}  // namespace
}  // namespace cw::test
