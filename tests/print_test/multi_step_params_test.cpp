// The step-chart settings dialog driven as the user drives it: what it opens with for each
// state of chartbundle.ini, the slider's whole numbers, Continue, Cancel and the close box,
// the chart selector, the help page and the keys it ignores.
#include "print_test/multi_step_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/shell/desktop.h"
#include "platform/ui/root.h"
#include "settings/inifile.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

// Drives the modal step-chart settings dialog and checks three things: what it shows, what it
// returns and what it leaves in chartbundle.ini. A test may first put an ini file under a
// temporary configuration home. It then passes run() a function that works the controls while the
// dialog is open, and that function ends the dialog with a button or the close box. The checks
// after run() compare the returned answer and settings, and in several tests the file, with what
// was done inside.
class StepChartDialog : public ProgramWindowTest {
protected:
    std::filesystem::path ini() const { return config_.path() / "Lumicor" / "chartbundle.ini"; }
    // Creates the folder first because a fresh configuration home has none, and any earlier
    // content is replaced, so a test can store again between rounds.
    void store(const std::string& content) {
        std::filesystem::create_directories(ini().parent_path());
        write_file(ini(), content);
    }
    // The dialog is opened by the inner lambda and worked by drive, so drive has to end it, or
    // there is no result to return. With no second argument the dialog starts from default
    // parameters.
    MultiStepResult run(std::function<void(Window)> drive, StepChartParams in = {}) {
        return drive_dialog(kMultiStepWindow, std::move(drive), [&] { return multi_step_params(in); });
    }
    // What the slider shows, its text and whether both take input.
    struct Shown {
        // Kept apart from the text because the two can differ: a stored count of 4 puts the slider
        // at 6 while the text still reads "4 Patches".
        double slider;
        std::string text;
        std::string enable;
        bool operator==(const Shown&) const = default;
    };
    // One enable state is enough for Shown because the slider and the text are first checked to
    // agree, so each use of this helper tests that rule as well.
    static Shown shown(Window w) {
        EXPECT_EQ(w["slider_patches"].enable(), w["text_patches"].enable());
        return {w["slider_patches"].value(), w["text_patches"].string(), w["slider_patches"].enable()};
    }

    // GoogleTest builds a new fixture for each test, so a file stored by one test is not seen by
    // the next.
    TempConfigHome config_;
};

TEST_F(StepChartDialog, WhatItOpensWithForEachStateOfTheFile) {
    const struct {
        const char* what;
        const char* content;  // nullptr: no file
        Shown shown;
        int ref_value;
    } cases[] = {
        {"no file", nullptr, {20, "20 Patches", "on"}, 1},
        {"no graywedge section", "[q13]\nstepatch = 9\n", {20, "20 Patches", "on"}, 1},
        {"stored values", "[graywedge]\nstepatch = 12\nref_value = 3\n", {12, "12 Patches", "on"}, 3},
        {"rounded", "[graywedge]\nstepatch = 11.5\nref_value = 1.6\n", {12, "12 Patches", "on"}, 2},
        {"fewer than 6", "[graywedge]\nstepatch = 4\n", {6, "4 Patches", "on"}, 1},
        {"none", "[graywedge]\nstepatch = 0\n", {6, "0 Patches", "off"}, 1},
        {"not numbers", "[graywedge]\nstepatch = many\nref_value = first\n", {20, "20 Patches", "on"}, 1},
        {"an entry the selector lacks", "[graywedge]\nref_value = 9\n", {20, "20 Patches", "on"}, 1},
    };
    // The file is removed before each case; otherwise the "no file" row would depend on what an
    // earlier run left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ini());
        if (c.content) store(c.content);
        const MultiStepResult r = run([&c](Window w) {
            EXPECT_EQ(shown(w), c.shown);
            EXPECT_EQ(w["chart_select"].value(), c.ref_value);
            click(w["pushbutton_cancel"]);
        });
        EXPECT_EQ(r.answer, "Cancel");
        // Cancel still returns the value loaded from the file, after rounding or fallback: 1.6
        // comes back as 2, and the unknown entry 9 as 1.
        EXPECT_EQ(r.sfrin.ref_value, c.ref_value);
    }
}

TEST_F(StepChartDialog, TheFirstContinueCreatesTheFile) {
    ASSERT_FALSE(std::filesystem::exists(ini().parent_path()));
    // Tells apart fields the file governs from those that pass through: 33 becomes the default 20,
    // while chart_value 2 and autopatch 0 must come back unchanged.
    StepChartParams in;
    in.stepatch = 33;  // replaced by what the file says
    in.chart_value = 2;
    in.autopatch = 0;
    const MultiStepResult r = run([](Window w) { click(w["pushbutton_cont"]); }, in);
    EXPECT_EQ(r.answer, "Continue");
    EXPECT_EQ(r.sfrin, (StepChartParams{20, 1, 2, 0})) << "the caller's other fields carried through";
    ASSERT_TRUE(std::filesystem::exists(ini()));
    // The -1 defaults match no expected value, so a key that was never written cannot pass for a
    // stored one.
    const IniReadResult back = ini_read(ini().string(), {{"graywedge", "", "stepatch", "i", ini_number(-1)},
                                                         {"graywedge", "", "ref_value", "i", ini_number(-1)}});
    EXPECT_EQ(scalar_of(back.values[0]), 20);
    EXPECT_EQ(scalar_of(back.values[1]), 1);
}

TEST_F(StepChartDialog, ZeroPatchesIsWrittenBackAsItIs) {
    store("[graywedge]\nstepatch = 0\nref_value = 2\n");
    const MultiStepResult r = run([](Window w) { click(w["pushbutton_cont"]); });
    // The slider stands at 6 for a stored 0, so taking the count from the slider's position on
    // Continue would turn 0 into 6.
    EXPECT_EQ(r.sfrin.stepatch, 0);
    const IniReadResult back = ini_read(ini().string(), {{"graywedge", "", "stepatch", "i", ini_number(-1)},
                                                         {"graywedge", "", "ref_value", "i", ini_number(-1)}});
    EXPECT_EQ(scalar_of(back.values[0]), 0);
    EXPECT_EQ(scalar_of(back.values[1]), 2);
}

TEST_F(StepChartDialog, TheSliderStoresWholeNumbers) {
    store("[graywedge]\nstepatch = 20\nref_value = 1\n; a comment kept\n");
    const MultiStepResult r = run([](Window w) {
        // The position is set first and the callback then called by name, since the callback reads
        // the slider: 12.6 becomes 13, and 7.49 below becomes 7.
        w["slider_patches"].set_value(12.6);
        ASSERT_TRUE(multi_step_params("slider_patches_Callback", w["slider_patches"]));
        EXPECT_EQ(shown(w), (Shown{13, "13 Patches", "on"}));
        w["slider_patches"].set_value(7.49);
        multi_step_params("slider_patches_Callback", w["slider_patches"]);
        EXPECT_EQ(shown(w), (Shown{7, "7 Patches", "on"}));
        choose_entry(w["chart_select"], 3);
        click(w["pushbutton_cont"]);
    });
    EXPECT_EQ(r.sfrin.stepatch, 7);
    EXPECT_EQ(r.sfrin.ref_value, 3);
    // Comparing the whole text shows that both values are replaced in place, with the key order
    // and the trailing comment untouched.
    EXPECT_EQ(read_file(ini()), "[graywedge]\nstepatch = 7\nref_value = 3\n; a comment kept\n");
}

TEST_F(StepChartDialog, CancelAndTheCloseBoxReturnTheChangesAndLeaveTheFile) {
    const std::string before = "[graywedge]\nstepatch = 20\nref_value = 1\n";
    for (const End how : {End::Button, End::CloseBox}) {
        SCOPED_TRACE(how == End::Button ? "Cancel" : "close box");
        // Stored anew for each way of ending, so the second round does not rest on the first
        // having left the file alone.
        store(before);
        const MultiStepResult r = run([how](Window w) {
            w["slider_patches"].set_value(30.2);
            multi_step_params("slider_patches_Callback", w["slider_patches"]);
            choose_entry(w["chart_select"], 2);
            end_dialog_by(w, how, "pushbutton_cancel", "text_roi");
        });
        EXPECT_EQ(r.answer, "Cancel");
        // The answer alone tells a caller that the user cancelled, because the edited values come
        // back too: 30.2 rounded to 30, and entry 2.
        EXPECT_EQ(r.sfrin.stepatch, 30);
        EXPECT_EQ(r.sfrin.ref_value, 2);
        EXPECT_EQ(read_file(ini()), before);
    }
    // With no file, Cancel creates none.
    std::filesystem::remove(ini());
    run([](Window w) { click(w["pushbutton_cancel"]); });
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(StepChartDialog, KeysEndNothing) {
    const MultiStepResult r = run([](Window w) {
        press_key(w["text_roi"].widget(), Qt::Key_Escape);
        press_key(w["text_roi"].widget(), Qt::Key_Return);
        EXPECT_TRUE(waiting(w));
        EXPECT_TRUE(w.widget()->isVisible());
        // Continue is what finally ends the dialog, so the answer checked below also shows that
        // neither Escape nor Return had already ended it.
        click(w["pushbutton_cont"]);
    });
    EXPECT_EQ(r.answer, "Continue");
}

TEST_F(StepChartDialog, ItsLookAndItsHelpPage) {
    // Pins the default that the font sizes below are checked against.
    set_default_text_font_size(10);
    std::vector<std::string> opened;
    // Records the page instead of opening it on the desktop. The lambda holds a reference to
    // opened, so the previous opener must be put back before this test returns.
    DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    run([](Window w) {
        EXPECT_EQ(w.window_style(), "modal");
        EXPECT_EQ(w["chart_select"].font_size(), 8);
        EXPECT_EQ(w["pushbutton_cancel"].font_size(), 10);
        EXPECT_EQ(w["pushbutton_cont"].font_size(), 12);
        EXPECT_EQ(w["pushbutton_help"].font_size(), 8);
        EXPECT_EQ(w["text_roi"].font_size(), 9);
        EXPECT_EQ(w["text_patches"].font_size(), 9);
        EXPECT_TRUE(w["text_roi"].visible());
        EXPECT_EQ(w["pushbutton_cancel"].string(), "Cancel");
        EXPECT_EQ(w["chart_select"].background_color(), default_control_background());
        EXPECT_EQ(w["slider_patches"].background_color(), (Rgb{0.9, 0.9, 0.9}));
        // The slider has to reach down to 6, the position it takes when the stored count is
        // smaller.
        EXPECT_LE(w["slider_patches"].min(), 6);
        EXPECT_EQ(text_problems(w), std::vector<std::string>{});
        click(w["pushbutton_help"]);
        EXPECT_TRUE(waiting(w)) << "the dialog stays";
        click(w["pushbutton_cancel"]);
    });
    set_desktop_opener(previous);
    // Stops the test here if nothing was opened, since opened[0] would then read past the end of
    // an empty vector.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], step_chart_help_page());
    EXPECT_EQ(step_chart_help_page(), std::string(CW_SOURCE_DIR) + "/docs/step_chart.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(step_chart_help_page()));
}

}  // namespace
}  // namespace cw::test
