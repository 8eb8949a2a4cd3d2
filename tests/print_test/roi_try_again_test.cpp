// The retry dialog: its answer for each way it ends, its help page, the message shown as it is
// given, the example picture from the program folder, and its texts at the default size.
#include "print_test/roi_try_again.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/model/graphics.h"
#include "platform/shell/desktop.h"
#include "platform/ui/axes_control.h"
#include "print_test/getroim.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

// Like the region dialog's fixture, run blocks until its callback has ended the dialog, and here
// it returns the answer text. The defaults are the bad-aspect message, the example picture and a
// help page, so a test names only what it changes.
class RetryDialog : public ProgramWindowTest {
protected:
    std::string run(std::function<void(Window)> drive, const std::string& rmsg = kBadAspectMessage,
                    const std::string& picture = kPrintTestExample,
                    const std::string& help = "file:///help/print_test.html") {
        return drive_dialog(kRoiTryAgainWindow, std::move(drive),
                            [&] { return roi_try_again(0, rmsg, picture, help); });
    }
};

// Escape answers "No", which differs from the Cancel button's "Cancel", so a caller has to allow
// for three answers. The close box counts as trying again here, whereas in the region dialog it
// cancels.
TEST_F(RetryDialog, EveryWayOfEndingItAnswers) {
    const struct {
        const char* what;
        End how;
        const char* button;
        const char* answer;
    } cases[] = {
        {"the try-again button", End::Button, "pushbutton_tryagain", "Try again"},
        {"Cancel", End::Button, "pushbutton_cancel", "Cancel"},
        {"Escape", End::Escape, "", "No"},
        {"Return", End::Return, "", "Try again"},
        {"the close box", End::CloseBox, "", "Try again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run([&c](Window w) { end_dialog_by(w, c.how, c.button, "text_rmsg"); }), c.answer);
    }
}

TEST_F(RetryDialog, ShowsTheMessageAsGivenThePictureAndItsTitle) {
    // With the base fixed at 10 before the window opens, the message is expected one size smaller,
    // the try-again button one larger and the rest at the base.
    set_default_text_font_size(10);
    run([](Window w) {
        EXPECT_EQ(w.title(), "Unsuitable ROI");
        EXPECT_EQ(w.window_style(), "modal");
        EXPECT_EQ(w["text_rmsg"].string(), "PRINT TEST: BAD ASPECT RATIO:  ") << "trailing blanks kept";
        EXPECT_EQ(w["pushbutton_cancel"].string(), "Cancel");
        EXPECT_EQ(w["text_rmsg"].font_size(), 9);
        EXPECT_EQ(w["pushbutton_tryagain"].font_size(), 11);
        for (const char* tag : {"text1", "text2", "pushbutton_cancel", "pushbutton_help"})
            EXPECT_EQ(w[tag].font_size(), 10) << tag;
        const gfx::Handle ax = axes_of(w["axes1"]);
        int images = 0;
        for (gfx::Handle c : gfx::children_of(ax)) images += gfx::type_of(c) == "image";
        EXPECT_EQ(images, 1) << "the example picture";
        EXPECT_EQ(gfx::get_text(ax, "Visible"), "off");
        // A reversed y axis puts the picture's first row at the top, so the example is shown
        // upright.
        EXPECT_EQ(gfx::get_text(ax, "YDir"), "reverse");
        EXPECT_TRUE(text_problems(w).empty());
        click(w["pushbutton_tryagain"]);
    });
}

TEST_F(RetryDialog, TheHelpButtonOpensThePageAndTheDialogStays) {
    std::vector<std::string> opened;
    // The replacement opener only notes the path and reports success, so no browser starts during
    // the test. The previous opener is kept so that it can be put back.
    DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    const std::string answer = run([](Window w) {
        click(w["pushbutton_help"]);
        EXPECT_TRUE(waiting(w)) << "still open";
        click(w["pushbutton_cancel"]);
    });
    // The opener holds a reference to the local list, so it has to be removed before this test
    // returns.
    set_desktop_opener(previous);
    EXPECT_EQ(answer, "Cancel");
    // The count must be checked before the first entry is read, and it also shows that one click
    // opens one page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("print_test.html"), std::string::npos);
}

// A picture that cannot be found is not fatal: the axes stay without children, the file name goes
// to the log and the dialog still answers. An empty help address disables the help button.
TEST_F(RetryDialog, AMissingPictureLeavesThePictureAreaEmpty) {
    const std::string answer = run(
        [](Window w) {
            EXPECT_TRUE(gfx::children_of(axes_of(w["axes1"])).empty());
            EXPECT_EQ(w["pushbutton_help"].enable(), "off") << "no page to open";
            click(w["pushbutton_tryagain"]);
        },
        "SFR ERROR:  ", "No_such_example.jpg", "");
    EXPECT_EQ(answer, "Try again");
    EXPECT_TRUE(log_.contains("No_such_example.jpg"));
}

// The other tests would not notice a picture or page absent from the program folder, so this one
// looks for the real files in the source tree.
TEST_F(RetryDialog, ThePrintTestsPictureAndHelpPageAreThere) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(CW_SOURCE_DIR) + "/images/" + kPrintTestExample));
    const std::string page = print_test_help_page();
    EXPECT_EQ(page, std::string(CW_SOURCE_DIR) + "/docs/print_test.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(page));
}

}  // namespace
}  // namespace cw::test
