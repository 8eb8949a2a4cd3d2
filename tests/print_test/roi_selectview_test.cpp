// The region confirmation dialog driven as the user drives it: its answers and the corners
// each returns, the window it opens, the starting step and the answer buttons each chart type
// may use, the edge and region moves, the coordinate boxes, the step radios, the zoom toggle
// and the preview it draws.
#include "print_test/roi_selectview.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/root.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using Handles = RoiSelectviewHandles;

// Each test hands run a callback that acts on the open window. The call under test returns only
// after the dialog has been answered, so every callback has to finish with a click or key that
// ends it.
class RegionDialog : public ProgramWindowTest {
protected:
    // Opens the dialog on the region and image, runs `drive` on its window while it waits.
    RoiSelectviewResult run(std::function<void(Window)> drive, RoiPoint ul = {101, 201}, RoiPoint lr = {400, 500},
                            const std::string& prog = "SFR", std::shared_ptr<const ImageArray> im = grey_image(),
                            std::optional<double> fillf = 0.5, std::optional<std::string> ini = std::string()) {
        // The lambda moves the image and the settings path out of run's own parameters, so it is
        // meant to be called once per run.
        return drive_dialog(kRoiSelectviewWindow, std::move(drive), [&] {
            return roi_selectview(ul, lr, std::move(im), prog, fillf, std::move(ini));
        });
    }
    // The record comes back by value, as a snapshot. A later click does not show in a copy taken
    // before it, so tests read the record again after each action.
    static Handles record(Window w) { return guidata<Handles>(w); }
    static RoiPoint ul_of(Window w) { return record(w).ul; }
    static RoiPoint lr_of(Window w) { return record(w).lr; }
};

// Each case first shifts the region, so that the corners returned can be told from the corners
// passed in: 101 + 5 = 106 and 400 + 5 = 405. The close box alone gives back the original 101 and
// 400, while Cancel and Escape still return the shifted region.
TEST_F(RegionDialog, EveryAnswerAndTheCornersItReturns) {
    const struct {
        const char* what;
        End how;
        const char* button;
        const char* answer;
        bool current_corners;
    } cases[] = {
        {"Yes, Continue", End::Button, "continuebutton", "Yes, Continue", true},
        {"express", End::Button, "expressbutton", "Yes, Continue in Express mode", true},
        {"another region", End::Button, "multi_roi", "Yes, Select another region", true},
        {"try again", End::Button, "pushbutton_tryagain", "No, Try again", true},
        {"Cancel button", End::Button, "push_cancel", "Cancel", true},
        {"Escape", End::Escape, "", "No", true},
        {"Return", End::Return, "", "Yes, Continue", true},
        {"close box", End::CloseBox, "", "Cancel", false},
    };
    // Every case opens a new dialog on the default corners, so the shifts do not add up from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RoiSelectviewResult r = run([&c](Window w) {
            click(w["pushbutton_R"]);  // the region 5 pixels to the right (coarse start)
            end_dialog_by(w, c.how, c.button, "text1");
        });
        EXPECT_EQ(r.roi_action, c.answer);
        if (c.current_corners) {
            EXPECT_EQ(r.ul, (RoiPoint{106, 201}));
            EXPECT_EQ(r.lr, (RoiPoint{405, 500}));
        } else {
            EXPECT_EQ(r.ul, (RoiPoint{101, 201})) << "as passed in";
            EXPECT_EQ(r.lr, (RoiPoint{400, 500}));
        }
    }
}

TEST_F(RegionDialog, TheWindowAsItOpens) {
    // The base size has to be set before the window opens. The sizes checked below are then
    // offsets from 10: the question at +1, the buttons at 0, the size text at -1 and the boxes at
    // -2.
    set_default_text_font_size(10);
    run(
        [](Window w) {
            // The chart name is passed in lower case at the end of this call, yet the title shows
            // it in capitals.
            EXPECT_EQ(w.title(), "SFR ROI selection");
            EXPECT_EQ(w.window_style(), "modal");
            EXPECT_EQ(w["text1"].strings(), (std::vector<std::string>{"Is the selected", "region OK?"}));
            EXPECT_EQ(w["continuebutton"].string(), "Yes, Continue");
            EXPECT_EQ(w["expressbutton"].string(), "Yes, Continue in Express mode");
            EXPECT_EQ(w["multi_roi"].string(), "Yes, Select another region");
            EXPECT_EQ(w["pushbutton_tryagain"].string(), "No, Try again");
            EXPECT_EQ(w["push_cancel"].string(), "Cancel");
            EXPECT_EQ(w["togglebutton_zoom"].value(), 1);
            EXPECT_EQ(w["togglebutton_zoom"].string(), "Zoom out");
            EXPECT_EQ(w["text1"].font_size(), 11);
            EXPECT_EQ(w["continuebutton"].font_size(), 10);
            EXPECT_EQ(w["pixel_size"].font_size(), 9);
            EXPECT_EQ(w["edit_L"].font_size(), 8);
            EXPECT_EQ(w["radio_xc"].value(), 0);
            for (const char* box : {"edit_L", "edit_R", "edit_T", "edit_B"})
                EXPECT_EQ(w[box].background_color(), default_control_background()) << box;
            // The worked example's size text and boxes.
            EXPECT_EQ(w["pixel_size"].strings(), (std::vector<std::string>{"(300x300", "of 800x1000 pixels)"}));
            // Both ends of the region count as part of it, so its width is 400 - 101 + 1 = 300 and
            // its height 500 - 201 + 1 = 300.
            EXPECT_EQ(w["edit_L"].string(), "101");
            EXPECT_EQ(w["edit_R"].string(), "400");
            EXPECT_EQ(w["edit_T"].string(), "201");
            EXPECT_EQ(w["edit_B"].string(), "500");
            const Handles h = record(w);
            EXPECT_EQ(h.zoomin, 1);
            EXPECT_EQ(h.fillf, 0.5);
            // The array holds rows, columns and planes in that order, whereas the size text above
            // puts the width first.
            EXPECT_EQ(h.sz_array, (std::array<int, 3>{1000, 800, 3}));
            // The margins widen the zoomed-in view on each side: columns 101 - 15 = 86 to 400 + 15
            // = 415, which makes it 330 pixels wide.
            EXPECT_EQ(h.hmarg, 15);
            EXPECT_EQ(h.wmarg, 15);
            EXPECT_EQ(text_problems(w), std::vector<std::string>{});
            click(w["continuebutton"]);
        },
        {101, 201}, {400, 500}, "sfr");
}

// This test calls the dialog directly, because run supplies a fill factor and a settings path of
// its own and would hide the defaults.
TEST_F(RegionDialog, FourInputsTakeFillFactorSixTenthsAndTheSharedSettingsFile) {
    // The temporary folder has to exist before the dialog opens and outlive it, since the default
    // settings path is expected inside it.
    TempConfigHome config;
    // The callback is queued before the blocking call below; a statement placed after that call
    // would run only once the dialog had closed.
    soon([&config] {
        Window w = find_window(kRoiSelectviewWindow);
        ASSERT_TRUE(w);
        const Handles h = record(w);
        EXPECT_EQ(h.fillf, 0.6);
        EXPECT_EQ(h.file_ini, (config.path() / "Lumicor" / "lumicor.ini").string());
        click(w["continuebutton"]);
    });
    const RoiSelectviewResult r = roi_selectview({101, 201}, {400, 500}, Image8(1000, 800, 3, 9), "star");
    EXPECT_EQ(r.roi_action, "Yes, Continue");
}

// The cases sit on both sides of each limit: 251 gives step 1 and 252 gives step 5, or 101 and 102
// for the SFR group. Names are matched without regard to case, "SFR-1" and "edgemax" belong to the
// SFR group, and Patchgrid keeps the higher limit.
TEST_F(RegionDialog, TheStartingStep) {
    // Coarse (5) when the region's smaller side exceeds 251 pixels, or 101 for SFR charts.
    const struct {
        const char* prog;
        int side;
        int step;
    } cases[] = {
        {"star", 251, 1}, {"star", 252, 5}, {"SFR", 101, 1}, {"sfr", 102, 5}, {"SFR-1", 102, 5},
        {"edgemax", 101, 1}, {"EDGEMAX", 102, 5}, {"Patchgrid", 102, 1}, {"Patchgrid", 300, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prog) + " " + std::to_string(c.side));
        // The corners make the region exactly `side` wide and 40 pixels taller, so the width is
        // the smaller side. For 251 they are 11..261 across and 21..311 down, or 251 x 291.
        run(
            [&c](Window w) {
                EXPECT_EQ(record(w).mv, c.step);
                EXPECT_EQ(w["radio_fine"].value(), c.step == 1 ? 1 : 0);
                EXPECT_EQ(w["radio_coarse"].value(), c.step == 5 ? 1 : 0);
                // The largest step is never the starting one; the user has to choose it.
                EXPECT_EQ(w["radio_xc"].value(), 0);
                click(w["continuebutton"]);
            },
            {11, 21}, {10 + c.side, 20 + c.side + 40}, c.prog);
    }
}

// Only the plain names "SFR" and "star" allow another region here; "SFR-1" does not. EdgeMax is
// the one case that also loses the express answer. The mixed spellings show that case does not
// matter and that a suffix such as "_3" or " box" is accepted.
TEST_F(RegionDialog, TheAnswerButtonsEachChartTypeMayUse) {
    const struct {
        const char* prog;
        bool another, express;
    } cases[] = {
        {"SFR", true, true},         {"star", true, true},         {"LIGHT", false, true},
        {"Light box", false, true},  {"acuitykit_3", false, true}, {"AcuityKit_1", false, true},
        {"DISTORTION", false, true}, {"patchgrid", false, true},   {"SFR-1", false, true},
        {"EdgeMax", false, false},   {"Graywedge", false, true},   {"grayish", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prog);
        run(
            [&c](Window w) {
                EXPECT_EQ(w["multi_roi"].enable(), c.another ? "on" : "off");
                EXPECT_EQ(w["expressbutton"].enable(), c.express ? "on" : "off");
                for (const char* tag : {"continuebutton", "pushbutton_tryagain", "push_cancel"})
                    EXPECT_EQ(w[tag].enable(), "on") << tag;
                // Cancel ends the run because it is enabled for every chart type in the table,
                // unlike the two buttons under test.
                click(w["push_cancel"]);
            },
            {101, 201}, {400, 500}, c.prog);
    }
}

TEST_F(RegionDialog, EdgeAndRegionMovesKeepEachCoordinateInside) {
    // Step 5 (a 300-pixel region starts coarse); ul [101 201], lr [400 500] in 800 x 1000.
    const struct {
        const char* button;
        RoiPoint ul, lr;
    } cases[] = {
        {"pushbutton_leftL", {96, 201}, {400, 500}},  {"pushbutton_leftR", {106, 201}, {400, 500}},
        {"pushbutton_rightL", {101, 201}, {395, 500}}, {"pushbutton_rightR", {101, 201}, {405, 500}},
        {"pushbutton_topup", {101, 196}, {400, 500}},  {"pushbutton_topdown", {101, 206}, {400, 500}},
        {"pushbutton_botup", {101, 201}, {400, 495}},  {"pushbutton_botdown", {101, 201}, {400, 505}},
        {"pushbutton_up", {101, 196}, {400, 495}},     {"pushbutton_down", {101, 206}, {400, 505}},
        {"pushbutton_L", {96, 201}, {395, 500}},       {"pushbutton_R", {106, 201}, {405, 500}},
    };
    // An edge button changes one coordinate, while the last four buttons move both corners
    // together. For example, up takes the rows from 201..500 to 196..495 and keeps the height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const RoiSelectviewResult r = run([&c](Window w) {
            click(w[c.button]);
            // A move must not end the dialog, so it is still waiting for its answer here.
            EXPECT_TRUE(waiting(w));
            // The boxes follow at once.
            EXPECT_EQ(w["edit_L"].string(), std::to_string(c.ul[0]));
            // One box from each corner is read: index 0 of a point is its column and index 1 its
            // row.
            EXPECT_EQ(w["edit_B"].string(), std::to_string(c.lr[1]));
            click(w["continuebutton"]);
        });
        EXPECT_EQ(r.ul, c.ul);
        EXPECT_EQ(r.lr, c.lr);
    }

    // 1000 columns, step 25: the right edge stops at 1000; a region pushed left stops at
    // column 1 and shrinks by what that corner could not move.
    const RoiSelectviewResult r = run(
        [](Window w) {
            click(w["radio_xc"]);
            // The step is now 25, so the right edge would go to 990 + 25 = 1015 and is held at the
            // last column, 1000.
            click(w["pushbutton_rightR"]);
            EXPECT_EQ(lr_of(w), (RoiPoint{1000, 500}));
            // Each corner is limited on its own. The left one would reach 10 - 25 = -15 and stops
            // at 1, having moved 9, while the right one moves the full 25 to 975. The difference
            // between them drops from 990 to 974.
            click(w["pushbutton_L"]);
            click(w["continuebutton"]);
        },
        {10, 201}, {990, 500}, "SFR", grey_image(1000, 1000));
    EXPECT_EQ(r.ul, (RoiPoint{1, 201}));
    EXPECT_EQ(r.lr, (RoiPoint{975, 500}));
    EXPECT_EQ(r.lr[0] - r.ul[0], (990 - 10) - 6) << "16 pixels narrower than the 990 it had at the border";

    // The buttons let edges meet and cross.
    const RoiSelectviewResult crossed = run(
        [](Window w) {
            // The region is 10 pixels wide, so each click moves one pixel and the left edge ends
            // at 105. That is 5 from the right edge, closer than the coordinate boxes would
            // accept.
            for (int i = 0; i < 4; ++i) click(w["pushbutton_leftR"]);  // a small region: step 1
            click(w["continuebutton"]);
        },
        {101, 201}, {110, 260}, "star");
    EXPECT_EQ(crossed.ul, (RoiPoint{105, 201}));
    const RoiSelectviewResult past = run(
        [](Window w) {
            click(w["radio_xc"]);
            // One step of 25 takes the left edge from 101 to 126, beyond the right edge at 110.
            click(w["pushbutton_leftR"]);
            // The size text is not clamped when the edges have crossed: 110 - 126 + 1 = -15.
            EXPECT_EQ(w["pixel_size"].strings()[0], "(-15x60");
            click(w["continuebutton"]);
        },
        {101, 201}, {110, 260}, "star");
    // The crossed corners are returned as they stand, neither swapped nor put back in order.
    EXPECT_EQ(past.ul, (RoiPoint{126, 201}));
    EXPECT_EQ(past.lr, (RoiPoint{110, 260}));
}

// A box accepts a single plain number, rounds it to the nearest whole pixel and then checks it.
// The result must lie inside the image and differ from the opposite edge by at least 8: with the
// right edge at 200, 192 passes and 193 does not. Sums, words, two numbers, an empty box and a
// value too large for a double are all refused.
TEST_F(RegionDialog, TheCoordinateBoxesTakeOneNumberAndKeepEightPixels) {
    // ul [100 100], lr [200 200] in 800 x 1000.
    const struct {
        const char* box;
        const char* typed;
        RoiPoint ul, lr;
        // After a refusal the box goes back to the stored coordinate, so this is the old value in
        // those rows. After a success it is the rounded number.
        const char* shown;
    } cases[] = {
        {"edit_L", "192", {192, 100}, {200, 200}, "192"},
        {"edit_L", "193", {100, 100}, {200, 200}, "100"},
        {"edit_L", "192.4", {192, 100}, {200, 200}, "192"},
        {"edit_L", "192.5", {100, 100}, {200, 200}, "100"},  // 193 once rounded
        {"edit_L", " 150 ", {150, 100}, {200, 200}, "150"},
        {"edit_L", "1+1", {100, 100}, {200, 200}, "100"},
        {"edit_L", "", {100, 100}, {200, 200}, "100"},
        {"edit_L", "left", {100, 100}, {200, 200}, "100"},
        {"edit_L", "50 60", {100, 100}, {200, 200}, "100"},
        {"edit_L", "0.4", {100, 100}, {200, 200}, "100"},  // 0 is outside
        {"edit_L", "0.5", {1, 100}, {200, 200}, "1"},
        {"edit_L", "1e400", {100, 100}, {200, 200}, "100"},
        {"edit_R", "108", {100, 100}, {108, 200}, "108"},
        {"edit_R", "107", {100, 100}, {200, 200}, "200"},
        {"edit_R", "800", {100, 100}, {800, 200}, "800"},
        {"edit_R", "801", {100, 100}, {200, 200}, "200"},
        {"edit_T", "192", {100, 192}, {200, 200}, "192"},
        {"edit_T", "193", {100, 100}, {200, 200}, "100"},
        {"edit_B", "108", {100, 100}, {200, 108}, "108"},
        {"edit_B", "1000", {100, 100}, {200, 1000}, "1000"},
        {"edit_B", "1001", {100, 100}, {200, 200}, "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
        const RoiSelectviewResult r = run(
            [&c](Window w) {
                type_into(w[c.box], c.typed);
                // The text is read while the dialog is still open, because a refused entry must be
                // replaced at once and not only left out of the result.
                EXPECT_EQ(w[c.box].string(), c.shown);
                click(w["continuebutton"]);
            },
            {100, 100}, {200, 200});
        EXPECT_EQ(r.ul, c.ul);
        EXPECT_EQ(r.lr, c.lr);
    }
}

TEST_F(RegionDialog, ReturnInABoxAppliesItAndTheDialogStays) {
    const RoiSelectviewResult r = run(
        [](Window w) {
            auto* box = w["edit_L"].as<QLineEdit>();
            // The box needs the keyboard focus to stand for a user typing in it. setText on its
            // own does not raise editingFinished, so the Return key that follows is what commits
            // the 150.
            box->setFocus();
            box->setText("150");
            press_key(box, Qt::Key_Return);
            EXPECT_TRUE(waiting(w)) << "still open";
            // The same key that ends the dialog elsewhere only stores the new coordinate when it
            // is pressed inside a box.
            EXPECT_EQ(ul_of(w), (RoiPoint{150, 100}));
            // Return elsewhere ends it with the stored answer.
            press_key(w["text1"].widget(), Qt::Key_Return);
        },
        {100, 100}, {200, 200});
    EXPECT_EQ(r.roi_action, "Yes, Continue");
    EXPECT_EQ(r.ul, (RoiPoint{150, 100}));
}

TEST_F(RegionDialog, TheStepRadios) {
    run(
        [](Window w) {
            // The state is the current step followed by the fine, coarse and largest-step radios,
            // so one comparison shows both the step and that a single radio is on. The record is
            // read anew at each call.
            const auto state = [w] { return step_radio_state(w, record(w).mv); };
            // A fatal failure inside a helper leaves only that helper. The macro passes it on, so
            // the checks below do not run on a dialog in an unknown state.
            ASSERT_NO_FATAL_FAILURE(expect_step_radio_cycle(w, state));
            click(w["radio_fine"]);  // on: step 1, coarse cleared
            EXPECT_EQ(state(), (std::array<int, 4>{1, 1, 0, 0}));
            click(w["radio_coarse"]);
            EXPECT_EQ(state(), (std::array<int, 4>{5, 0, 1, 0}));
            // The region is 51 pixels wide and opened at step 1, so a move from 200 to 205 proves
            // that the radio changed the step the buttons use.
            click(w["pushbutton_botdown"]);
            EXPECT_EQ(lr_of(w), (RoiPoint{150, 205}));
            click(w["continuebutton"]);
        },
        {100, 100}, {150, 200}, "star");
}

TEST_F(RegionDialog, ThePreviewZoomedInAndOut) {
    run(
        [](Window w) {
            // Zoomed in: the window rows 186..515, columns 86..415 of the worked example.
            const gfx::Handle ax = axes_of(w["axes1"]);
            Handles h = record(w);
            ASSERT_TRUE(h.im_disp);
            // The width is the region's 300 pixels plus a margin of 15 on each side. Window column
            // 1 is image column 86, so subtracting 85 turns an image column into a window column,
            // and subtracting 185 does the same for rows.
            EXPECT_EQ(h.im_disp->width, 330);
            EXPECT_EQ(h.im_disp->height, 330);
            EXPECT_EQ(gfx::axis_limits(ax), (std::array<double, 4>{0.5, 330.5, 0.5, 330.5}));
            EXPECT_EQ(gfx::get_text(ax, "Visible"), "off");
            std::vector<gfx::Handle> lines = preview_lines(w);
            // Outline (4), centre mark (2), squares (1); "SFR" is one whole-chart patch.
            ASSERT_EQ(lines.size(), 7u);
            // The outline lies one pixel outside the region: image columns 100 and 401 become 15
            // and 316, and the bottom line at row 501 becomes 316.
            EXPECT_EQ(gfx::get_vector(lines[0], "XData"), (std::vector<double>{15, 316}));
            EXPECT_EQ(gfx::get_vector(lines[0], "YData"), (std::vector<double>{316, 316}));
            // The region's rows are 16 to 315 in the window. Their middle is 165.5, and the mark
            // is drawn on the whole row 166.
            EXPECT_EQ(gfx::get_vector(lines[4], "YData").front(), 166);
            EXPECT_EQ(gfx::get_vector(lines[4], "XData").size(), 31u);
            // The whole-chart square is the region itself: columns 101..400 in the window.
            const std::vector<double> sx = gfx::get_vector(lines[6], "XData");
            // These are one pixel inside the outline's 15 and 316: 101 - 85 = 16 and 400 - 85 =
            // 315.
            EXPECT_EQ(sx[0], 16);
            EXPECT_EQ(sx[1], 315);
            for (uint8_t v : h.im_disp->rgb.data) ASSERT_EQ(v, 100) << "no tint";

            click(w["togglebutton_zoom"]);
            // The label names what the next click will do, so it reads "Zoom in" while the whole
            // image is shown.
            EXPECT_EQ(w["togglebutton_zoom"].string(), "Zoom in");
            h = record(w);
            EXPECT_EQ(h.zoomin, 0);
            // Width and height keep the full image size even though the stored picture has fewer
            // pixels, so the lines can be placed in image coordinates.
            EXPECT_EQ(h.im_disp->width, 800);
            EXPECT_EQ(h.im_disp->height, 1000);
            const std::array<double, 4> whole{0.5, 800.5, 0.5, 1000.5};
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(gfx::axis_limits(ax)[i], whole[i], 1e-9);
            lines = preview_lines(w);
            ASSERT_EQ(lines.size(), 7u);
            // With the whole image shown there is no offset, and the same outline is now at the
            // image columns themselves.
            EXPECT_EQ(gfx::get_vector(lines[0], "XData"), (std::vector<double>{100, 401}));
            EXPECT_EQ(gfx::get_vector(lines[1], "YData"), (std::vector<double>{200, 200}));
            // The picture is reduced to the axes, the region tinted red.
            const DisplayCopy& d = *h.im_disp;
            ASSERT_LT(d.rgb.rows, 1000);
            // The scale turns a full-size row or column into one of the reduced picture, whose
            // exact size depends on the axes.
            const double sy = double(d.rgb.rows) / 1000, sx2 = double(d.rgb.cols) / 800;
            // Row 350, column 250 is within the region, so red rises to 255 while green keeps the
            // image's 100. Row 100, column 600 is outside it and stays grey.
            EXPECT_EQ(d.rgb(int(350 * sy), int(250 * sx2), 0), 255);
            EXPECT_EQ(d.rgb(int(350 * sy), int(250 * sx2), 1), 100);
            EXPECT_EQ(d.rgb(int(100 * sy), int(600 * sx2), 0), 100);

            click(w["togglebutton_zoom"]);  // in again: the window and no tint
            h = record(w);
            EXPECT_EQ(w["togglebutton_zoom"].string(), "Zoom out");
            EXPECT_EQ(h.im_disp->width, 330);
            for (uint8_t v : h.im_disp->rgb.data) ASSERT_EQ(v, 100);
            click(w["continuebutton"]);
        });
}

// Both spellings draw the squares, but the cross depends on the exact lower-case name. All 19
// squares share one line object, so the count is 4 + 2 + 1 = 7, and the cross adds two.
TEST_F(RegionDialog, TheStarCrossOnlyForStar) {
    for (const char* prog : {"star", "Star"}) {
        SCOPED_TRACE(prog);
        run(
            [prog](Window w) {
                const std::vector<gfx::Handle> lines = preview_lines(w);
                // Outline, centre mark, the star's 19 squares, and for "star" the cross.
                const size_t cross = std::string(prog) == "star" ? 2 : 0;
                ASSERT_EQ(lines.size(), 7u + cross);
                if (cross) {
                    // The cross uses the unrounded centre of the 330-pixel window, 165.5, unlike
                    // the centre mark, which is put on a whole pixel.
                    EXPECT_EQ(gfx::get_vector(lines[7], "XData"), (std::vector<double>{165.5, 165.5}));
                    EXPECT_EQ(gfx::get_rgb(lines[8], "Color"), (gfx::Rgb{0, 1, 1}));
                }
                click(w["continuebutton"]);
            },
            {101, 201}, {400, 500}, prog);
    }
}

// Sixteen-bit values are scaled to the 8-bit range and not cut to their low byte: 100 * 257 =
// 25700 must appear as 100, just as 65535 would appear as 255.
TEST_F(RegionDialog, GreyAndSixteenBitImages) {
    const struct {
        const char* what;
        ImageArray im;
        uint8_t shown;
    } cases[] = {
        {"8-bit grey", Image8(1000, 800, 1, 100), 100},
        {"16-bit grey", Image16(1000, 800, 1, 100 * 257), 100},
        {"16-bit colour", Image16(1000, 800, 3, 100 * 257), 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(
            [&c](Window w) {
                const Handles h = record(w);
                EXPECT_EQ(h.im_disp->rgb(10, 10, 0), c.shown);
                // The third plane is read even for one-plane images, because the preview repeats
                // grey in all three colours.
                EXPECT_EQ(h.im_disp->rgb(10, 10, 2), c.shown);
                click(w["continuebutton"]);
            },
            {101, 201}, {400, 500}, "SFR", std::make_shared<const ImageArray>(c.im));
    }
}

// An unrecognized chart name does not stop the dialog: it opens, draws the four outline lines and
// the two of the centre mark, and can still be answered.
TEST_F(RegionDialog, AnUnknownChartShowsNoSquaresAndSaysSo) {
    run(
        [](Window w) {
            EXPECT_EQ(preview_lines(w).size(), 6u) << "outline and centre mark only";
            click(w["continuebutton"]);
        },
        {101, 201}, {400, 500}, "printest");
    EXPECT_TRUE(log_.contains("printest: Program not recognized"));
}

TEST_F(RegionDialog, ItsCallbacksByName) {
    run([](Window w) {
        // Here the callback is called directly by its name, with no click, and must move the
        // region by the same 5 pixels as the button. The return value tells whether the name was
        // known.
        EXPECT_TRUE(roi_selectview("pushbutton_R_Callback", w["pushbutton_R"]));
        EXPECT_EQ(ul_of(w), (RoiPoint{106, 201}));
        EXPECT_FALSE(roi_selectview("no_such_Callback", w["pushbutton_R"]));
        click(w["continuebutton"]);
    });
}

}  // namespace
}  // namespace cw::test
