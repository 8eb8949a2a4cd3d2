// The save-screen dialog: how it opens (folder, Results folder, text sizes), the answer and
// values of each way it ends, the file-name refusals, the folders it creates or falls back
// from, and the editor chooser.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main_window/dialogs/save_screen.h"
#include "platform/shell/desktop.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kName = "save_screen_generic";
// Passed in as the editor and expected back unchanged when the edits are dropped.
constexpr const char* kEditor = "Enter image editor pathname here.";

class SaveScreenDialog : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        folder_ = sub("shots");  // exists, given without its separator
        fs::create_directories(folder_);
        fs::create_directories(sub("profiles"));
        // The profile file itself is not written: the Results folder is worked out from its path,
        // so the path alone is enough.
        profile_ = sub("profiles") + "/box1.icc";
    }
    // Opens the dialog while `drive` acts on it.
    SaveScreenResult run(std::function<void(Window)> drive, int resultsave = 0,
                         const std::string& inpfile = "*sRGB") {
        // The defaults, resultsave 0 and a built-in profile, keep the Results folder out of play;
        // a test that wants it passes 1 and a file path.
        return drive_dialog(kName, std::move(drive), [&] {
            return save_screen_generic(resultsave, folder_, "cw_2026-12-10_14-05-09", kEditor,
                                       "Save Chromaweave screen?", inpfile);
        });
    }
    std::string sub(const std::string& name) const { return dir_.path().string() + "/" + name; }

    TempDir dir_;
    std::string folder_;
    std::string profile_;
};

TEST_F(SaveScreenDialog, OpensNormalWithItsValuesAtTheTextSizes) {
    set_default_text_font_size(10);
    run([this](Window w) {
        EXPECT_EQ(w.window_style(), "normal");
        EXPECT_EQ(w["text_saveq"].string(), "Save Chromaweave screen?");
        EXPECT_EQ(w["show_dir"].string(), folder_ + "/");
        EXPECT_EQ(w["edit_filename"].string(), "cw_2026-12-10_14-05-09");
        EXPECT_EQ(w["image_edfile"].string(), kEditor);
        EXPECT_EQ(w["checkbox_open_img"].value(), 0);
        EXPECT_EQ(w["pushbutton_yes"].string(), "Yes");
        // At a default of 10 the question and Yes use 10, the next group one step less (9) and the
        // last group two steps less (8).
        for (const char* tag : {"text_saveq", "pushbutton_yes"})
            EXPECT_EQ(w[tag].font_size(), 10) << tag;
        for (const char* tag : {"pushbutton_cancel", "res_dir", "file_name", "checkbox_open_img",
                                "checkbox_results"})
            EXPECT_EQ(w[tag].font_size(), 9) << tag;
        for (const char* tag : {"change_dir", "show_dir", "edit_filename", "browse_image_editor",
                                "image_edfile", "push_Irfanview"})
            EXPECT_EQ(w[tag].font_size(), 8) << tag;
        for (const char* tag : {"show_dir", "edit_filename", "image_edfile"})
            EXPECT_EQ(w[tag].background_color(), (Rgb{1, 1, 1})) << tag;
        EXPECT_TRUE(text_problems(w).empty());
        click(w["pushbutton_cancel"]);
    });
}

TEST_F(SaveScreenDialog, TheResultsFolderBesideBoxOneTakesThePlaceOfTheFolder) {
    struct Case {
        const char* what;
        int resultsave;
        std::string inpfile;
        int checked;         // checkbox_results at opening, and the returned resultsave
        std::string newdir;  // shown at opening
        bool folder_controls;
    };
    // The Results folder needs both resultsave 1 and a profile that is a file. With 1 and "*sRGB"
    // there is no file to sit beside, so the checkbox opens at 0 and folder_ is shown.
    const Case cases[] = {
        {"a profile file", 1, profile_, 1, sub("profiles") + "/Results/", false},
        {"a built-in profile", 1, "*sRGB", 0, folder_ + "/", true},
        {"no profile", 1, "", 0, folder_ + "/", true},
        {"switched off", 0, profile_, 0, folder_ + "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveScreenResult r = run(
            [&c](Window w) {
                EXPECT_EQ(w["checkbox_results"].value(), c.checked);
                EXPECT_EQ(w["show_dir"].string(), c.newdir);
                // Both folder controls are disabled while the Results folder is in use, since the
                // checkbox then decides the folder; enable() gives "on" or "off", hence the
                // comparison.
                EXPECT_EQ(w["change_dir"].enable() == "on", c.folder_controls);
                EXPECT_EQ(w["show_dir"].enable() == "on", c.folder_controls);
                click(w["pushbutton_cancel"]);
            },
            c.resultsave, c.inpfile);
        // The returned flag is the checkbox's state and not the argument: 1 passed with a built-in
        // profile comes back as 0.
        EXPECT_EQ(r.resultsave, c.checked);
        EXPECT_EQ(r.newdir, c.newdir);
    }
}

TEST_F(SaveScreenDialog, TheResultsCheckboxSwitchesTheFolderControls) {
    SaveScreenResult r = run(
        [this](Window w) {
            click(w["checkbox_results"]);  // off: the Results folder stays shown, now editable
            EXPECT_EQ(w["change_dir"].enable(), "on");
            EXPECT_EQ(w["show_dir"].string(), sub("profiles") + "/Results/");
            // A different folder is typed first, so that seeing Results again after the second
            // click proves the checkbox replaced the typed text.
            type_into(w["show_dir"], folder_);
            click(w["checkbox_results"]);  // on again
            EXPECT_EQ(w["change_dir"].enable(), "off");
            EXPECT_EQ(w["show_dir"].enable(), "off");
            EXPECT_EQ(w["show_dir"].string(), sub("profiles") + "/Results/");
            click(w["pushbutton_cancel"]);
        },
        1, profile_);
    EXPECT_EQ(r.resultsave, 1);
    EXPECT_EQ(r.newdir, sub("profiles") + "/Results/");
}

TEST_F(SaveScreenDialog, AnswersAndValuesByTheWayTheDialogEnds) {
    struct Case {
        const char* what;
        End how;
        const char* button;
        const char* answer;
        bool edits_kept;
    };
    // Escape and Return both answer Cancel yet keep the edits; the close box alone drops them and
    // returns the values the dialog opened with.
    const Case cases[] = {
        {"Yes", End::Button, "pushbutton_yes", "Yes", true},
        {"Cancel", End::Button, "pushbutton_cancel", "Cancel", true},
        {"Escape", End::Escape, "", "Cancel", true},
        {"Return", End::Return, "", "Cancel", true},
        {"close box", End::CloseBox, "", "Cancel", false},
    };
    fs::create_directories(sub("other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveScreenResult r = run([&](Window w) {
            type_into(w["edit_filename"], "gamut view");
            type_into(w["image_edfile"], "/usr/bin/gimp  ");
            type_into(w["show_dir"], sub("other"));
            click(w["checkbox_open_img"]);
            end_dialog_by(w, c.how, c.button, "edit_filename");
        });
        EXPECT_EQ(r.answer, c.answer);
        if (c.edits_kept) {
            EXPECT_EQ(r.savefile, "gamut view");
            EXPECT_EQ(r.edfile, "/usr/bin/gimp");  // trailing blanks removed
            EXPECT_EQ(r.newdir, sub("other") + "/");
            EXPECT_EQ(r.eddisp, 1);
        } else {
            EXPECT_EQ(r.savefile, "cw_2026-12-10_14-05-09");
            EXPECT_EQ(r.edfile, kEditor);
            EXPECT_EQ(r.newdir, folder_ + "/");
            EXPECT_EQ(r.eddisp, 0);
        }
    }
}

TEST_F(SaveScreenDialog, YesRefusesANameThatCannotBeSavedAndStaysOpen) {
    // Two kinds of bad name: an empty or blank one, and one with a folder part, relative or
    // absolute.
    for (const std::string bad : {"", "   ", "sub/shot", "/tmp/shot"}) {
        SCOPED_TRACE(bad);
        dialogs_.shown.clear();
        SaveScreenResult r = run([&bad](Window w) {
            type_into(w["edit_filename"], bad);
            click(w["pushbutton_yes"]);
            // The refused Yes must leave the dialog waiting, so a good name can then be typed and
            // accepted in the same run.
            EXPECT_TRUE(waiting(w));
            type_into(w["edit_filename"], "shot");
            click(w["pushbutton_yes"]);
        });
        EXPECT_EQ(r.answer, "Yes");
        EXPECT_EQ(r.savefile, "shot");
        const auto boxes = dialogs_.of_kind("timed");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Bad file name");
        EXPECT_EQ(boxes[0].icon, MsgIcon::Warn);
        // The expected text comes from capture_name_problem itself, so the dialog has to give that
        // function's reason for the same name.
        EXPECT_EQ(boxes[0].lines.at(0), capture_name_problem(bad));
    }
}

TEST_F(SaveScreenDialog, YesAsksBeforeCreatingTheMissingResultsFolder) {
    struct Case {
        const char* what;
        std::string profile;              // box 1's profile
        std::deque<std::string> answers;  // the creation question's
        std::string newdir;               // where the picture goes
        bool created;
        // False only for the folder that cannot be made. It cannot be read off answers: "question
        // closed" has no reply queued though the question appears, and "cannot be made" has a Yes
        // that goes unused.
        bool asked = true;
    };
    const std::string results = sub("profiles") + "/Results/";
    // A file in the parent folder's place means no Results folder can be created below it.
    write_file(sub("blocked"), "a file where a folder should be");
    const Case cases[] = {
        {"agreed", profile_, {"Yes"}, results, true},
        {"declined", profile_, {"No"}, folder_ + "/", false},
        {"question closed", profile_, {}, folder_ + "/", false},
        // Nothing to ask: the capture finds the folder missing and writes to the capture
        // folder instead (see the screen capture's tests).
        {"cannot be made", sub("blocked") + "/box1.icc", {"Yes"}, sub("blocked") + "/Results/", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.shown.clear();
        dialogs_.answers = c.answers;
        // The "agreed" case leaves the folder behind, and the question appears only when it is
        // missing.
        fs::remove_all(results);
        const std::string asked_for = results_folder_of(c.profile);
        SaveScreenResult r = run([](Window w) { click(w["pushbutton_yes"]); }, 1, c.profile);
        // The answer stays "Yes" when the folder is declined: the picture goes to the
        // folder the dialog opened with.
        EXPECT_EQ(r.answer, "Yes");
        // For "declined" the dialog opens on profiles/Results/, the No sends it back, and newdir
        // is folder_ + "/"; for "cannot be made" the Results path is returned as it stands.
        EXPECT_EQ(r.newdir, c.newdir);
        EXPECT_EQ(fs::is_directory(asked_for), c.created);
        EXPECT_TRUE(dialogs_.of_kind("wait").empty());
        const auto asked = dialogs_.of_kind("question");
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        EXPECT_EQ(asked[0].lines, (std::vector<std::string>{"Create " + asked_for + " ?"}));
        EXPECT_EQ(asked[0].title, "Create new folder?");
        EXPECT_EQ(asked[0].default_button, "Yes");
    }
    dialogs_.shown.clear();
    SaveScreenResult r = run([](Window w) { click(w["pushbutton_yes"]); });
    EXPECT_EQ(r.newdir, folder_ + "/");
    EXPECT_EQ(dialogs_.of_kind("question").size(), 0u) << "an existing folder needs no question";
}

TEST_F(SaveScreenDialog, ATypedFolderIsTakenCreatedOrRefused) {
    struct Case {
        const char* what;
        std::string typed;
        std::deque<std::string> answers;
        std::string newdir;
        int questions;
    };
    fs::create_directories(sub("other"));
    const Case cases[] = {
        {"existing", sub("other"), {}, sub("other") + "/", 0},
        {"missing, agreed", sub("made"), {"Yes"}, sub("made") + "/", 1},
        {"missing, declined", sub("refused"), {"No"}, folder_ + "/", 1},
        {"emptied", "", {}, folder_ + "/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.shown.clear();
        dialogs_.answers = c.answers;
        SaveScreenResult r = run([&c](Window w) {
            type_into(w["show_dir"], c.typed);
            // The typed folder is settled when the typing ends, before Yes; Yes then asks nothing
            // more, so a created folder still counts one question.
            EXPECT_EQ(w["show_dir"].string(), c.newdir);
            click(w["pushbutton_yes"]);
        });
        EXPECT_EQ(r.newdir, c.newdir);
        EXPECT_EQ(static_cast<int>(dialogs_.of_kind("question").size()), c.questions);
    }
    EXPECT_TRUE(fs::is_directory(sub("made")));
    EXPECT_FALSE(fs::exists(sub("refused")));
}

TEST_F(SaveScreenDialog, BrowseCreatesTheShownFolderThenOffersIt) {
    struct Case {
        const char* what;
        bool shown_exists;
        std::deque<std::string> chosen;
        std::string newdir;
    };
    fs::create_directories(sub("other"));
    const std::string results = sub("profiles") + "/Results/";
    // In "cancelled" the box shows Results when browsing starts, but the dialog goes back to
    // folder_, the folder it was given, rather than staying on Results.
    const Case cases[] = {
        {"chosen", true, {sub("other")}, sub("other") + "/"},
        {"cancelled", true, {}, folder_ + "/"},
        {"missing folder created, then chosen", false, {results}, results},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.shown.clear();
        dialogs_.folders = c.chosen;
        // Each case sets the state it needs, because the Results folder from the case before is
        // still on disk.
        if (c.shown_exists) fs::create_directories(results);
        else fs::remove_all(results);
        SaveScreenResult r = run(
            [&c](Window w) {
                click(w["checkbox_results"]);  // off: browsing starts on the Results folder
                click(w["change_dir"]);
                EXPECT_EQ(w["show_dir"].string(), c.newdir);
                click(w["pushbutton_cancel"]);
            },
            1, profile_);
        EXPECT_EQ(r.newdir, c.newdir);
        // True in every case: the folder was there already or browsing made it, although the
        // dialog itself ends with Cancel.
        EXPECT_TRUE(fs::is_directory(results));
        const auto chooser = dialogs_.of_kind("folder");
        ASSERT_EQ(chooser.size(), 1u);
        EXPECT_EQ(chooser[0].title, "Select a directory");
        EXPECT_EQ(chooser[0].lines.at(0), results);
        const auto told = dialogs_.of_kind("timed");
        // Browsing creates the missing folder without asking and only tells the user in a box
        // timed for one second, unlike Yes and typing, which ask first.
        if (c.shown_exists) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].lines.at(0), "Create folder " + results + " for saving figure");
            EXPECT_EQ(told[0].title, "Create folder");
            EXPECT_EQ(told[0].seconds, 1);
        }
    }
}

TEST_F(SaveScreenDialog, TheEditorIsChosenFromUsrBinAndTheEditorPageOpens) {
    std::vector<std::string> opened;
    DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    // The chooser gives the name and its folder apart, which the dialog joins to "/usr/bin/gimp";
    // the empty choice stands for a cancel.
    dialogs_.files = {FileChoice{"gimp", "/usr/bin/"}, FileChoice{}};
    SaveScreenResult r = run([](Window w) {
        click(w["browse_image_editor"]);
        EXPECT_EQ(w["image_edfile"].string(), "/usr/bin/gimp");
        click(w["browse_image_editor"]);  // cancelled: nothing changes
        EXPECT_EQ(w["image_edfile"].string(), "/usr/bin/gimp");
        click(w["push_Irfanview"]);
        EXPECT_TRUE(waiting(w));
        click(w["pushbutton_cancel"]);
    });
    // The replacement opener refers to opened, so the previous one is put back while opened still
    // exists.
    set_desktop_opener(previous);
    EXPECT_EQ(r.edfile, "/usr/bin/gimp");
    const auto chooser = dialogs_.of_kind("open");
    ASSERT_EQ(chooser.size(), 2u);
    EXPECT_EQ(chooser[0].title, "Select an image editor.");
    EXPECT_EQ(chooser[0].lines.at(0), "/usr/bin/*.*");
    ASSERT_EQ(opened.size(), 1u);
    // With position 0, rfind can match only at the start, so this is a prefix test that leaves the
    // rest of the address free.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace cw::test
