// The profile-folder dialog: browsing, typing (and creating) a folder, the reset, the help
// page and the answers of each way the dialog ends.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main_window/dialogs/profile_folder.h"
#include "platform/shell/desktop.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;
// Checks the profile-folder dialog from the outside: a test queues replies for the choosers and
// questions in the inherited dialogs_, opens the dialog through run(), works its controls in a
// callback, and then compares the returned answer and folder with the boxes that dialogs_
// recorded. Replies are queued before run(), since the callback triggers the boxes that use them.
// The record in dialogs_.shown grows over several runs in one test, so the loop that counts boxes
// clears it in each round.
constexpr const char* kName = "chromaweave_profile_folder";

class ProfileFolderDialog : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // Joined as text without a closing separator, so an expected start_ + "/" shows that the
        // dialog added it.
        start_ = dir_.path().string() + "/start";
        fs::create_directories(start_);
        fs::create_directories(dir_ / "other");
    }
    // Opens the dialog on `folder` while `drive` acts on it.
    ProfileFolderResult run(const std::string& folder, std::function<void(Window)> drive) {
        return drive_dialog(kName, std::move(drive), [&] { return chromaweave_profile_folder(0, folder); });
    }
    std::string sub(const std::string& name) const { return dir_.path().string() + "/" + name; }

    TempDir dir_;
    std::string start_;  // an existing folder, without its trailing separator
};

TEST_F(ProfileFolderDialog, OpensWithTheSeparatorAtTheTextSizes) {
    set_default_text_font_size(12);
    ProfileFolderResult r = run(start_, [this](Window w) {
        EXPECT_EQ(w.window_style(), "modal");
        EXPECT_EQ(w["show_dir"].string(), start_ + "/");
        // With the default size at 12 the three buttons use 12, res_dir one step less (11) and the
        // two folder controls two steps less (10).
        for (const char* tag : {"pushbutton1", "pushbutton2", "pushbutton_reset"})
            EXPECT_EQ(w[tag].font_size(), 12) << tag;
        for (const char* tag : {"change_dir", "show_dir"}) EXPECT_EQ(w[tag].font_size(), 10) << tag;
        EXPECT_EQ(w["res_dir"].font_size(), 11);
        EXPECT_EQ(w["show_dir"].background_color(), (Rgb{1, 1, 1}));
        EXPECT_EQ(w["pushbutton1"].string(), "OK");
        EXPECT_TRUE(text_problems(w).empty());
        click(w["pushbutton1"]);
    });
    EXPECT_EQ(r.answer, "OK");
    EXPECT_EQ(r.iccfolder, start_ + "/");
}

TEST_F(ProfileFolderDialog, AnswersAndTheFolderByTheWayTheDialogEnds) {
    for (const EndingCase& c : kOkDialogEndings) {
        SCOPED_TRACE(c.what);
        dialogs_.folders = {sub("other")};
        ProfileFolderResult r = run(start_, [&c](Window w) {
            click(w["change_dir"]);
            end_dialog_by(w, c.how, c.button, "change_dir");
        });
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.iccfolder, sub("other") + "/");
    }
    const auto chooser = dialogs_.of_kind("folder");
    ASSERT_FALSE(chooser.empty());
    EXPECT_EQ(chooser[0].title, "Select a directory");
    EXPECT_EQ(chooser[0].lines.at(0), start_ + "/");
}

// A profile folder named by bytes that are not UTF-8 (0xE9 0xFF) is chosen as it is: browsed
// to, kept when its box's callback runs with the text untouched, opened on again next time.
TEST_F(ProfileFolderDialog, AFolderNamedInBytesThatAreNotUtf8CanBeChosen) {
    // 0xE9 starts a three-byte sequence that 0xFF cannot continue, so a trip through QString and
    // back would replace the bytes and name another folder.
    const std::string odd = sub("profiles \xE9\xFF");
    fs::create_directories(odd);
    dialogs_.folders = {odd};
    // Needed only if the dialog takes the folder for a missing one; the Yes would then create a
    // second folder, which the question check and the entry count below are there to catch.
    dialogs_.answers = {"Yes"};  // a folder question, answered as by Return
    ProfileFolderResult r = run(start_, [](Window w) {
        click(w["change_dir"]);
        // The signal is emitted directly so that the box's callback runs on unchanged text, where
        // reading the name back from the widget would lose the two bytes.
        emit w["show_dir"].as<QLineEdit>()->editingFinished();
        click(w["pushbutton1"]);
    });
    EXPECT_EQ(r.answer, "OK");
    EXPECT_EQ(r.iccfolder, odd + "/");
    EXPECT_TRUE(dialogs_.of_kind("question").empty());
    // Opened on that folder, the chooser starts there.
    r = run(r.iccfolder, [](Window w) {
        click(w["change_dir"]);
        click(w["pushbutton1"]);
    });
    EXPECT_EQ(r.iccfolder, odd + "/");
    EXPECT_EQ(dialogs_.of_kind("folder").back().lines.at(0), odd + "/");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3)
        << "start, other and the odd folder: no folder named with stand-ins";
}

TEST_F(ProfileFolderDialog, BrowsingFallsBackOnTheLastGoodFolder) {
    // A cancelled chooser keeps the folder, with its separator.
    EXPECT_EQ(run(start_, [](Window w) { click(w["change_dir"]); click(w["pushbutton1"]); }).iccfolder,
              start_ + "/");
    // A folder that has gone is reported and replaced before the chooser opens.
    ProfileFolderResult r = run(start_, [this](Window w) {
        type_into(w["show_dir"], sub("other"));
        // The folder still existed when it was typed, so the dialog now holds a name that went bad
        // only before browsing.
        fs::remove(sub("other"));
        click(w["change_dir"]);
        // The fallback is the folder the dialog opened with, not the existing folder that was
        // typed over it.
        EXPECT_EQ(w["show_dir"].string(), start_ + "/");
        click(w["pushbutton1"]);
    });
    EXPECT_EQ(r.iccfolder, start_ + "/");
    const auto waits = dialogs_.of_kind("wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].lines, std::vector<std::string>{"Reverting to " + start_ + "/"});
    EXPECT_EQ(waits[0].title, "Folder not found");
    EXPECT_EQ(waits[0].icon, MsgIcon::Warn);
    const auto chooser = dialogs_.of_kind("folder");
    // One chooser comes from the cancelled run at the top and one from this run; the second starts
    // at start_, so the revert happened before it opened.
    ASSERT_EQ(chooser.size(), 2u);
    EXPECT_EQ(chooser[1].lines.at(0), start_ + "/");
}

TEST_F(ProfileFolderDialog, TypedFoldersAreCreatedOnlyWhenTheUserAgrees) {
    // A regular file in the path makes "afile/inner" impossible to create as a folder.
    write_file(dir_ / "afile", "x");
    struct Case {
        const char* what;
        std::string typed;
        std::deque<std::string> answers;
        std::string shown;       // after typing; also the result
        bool exists_after;  // the typed folder
        bool failure_reported;
    };
    const std::string start = start_ + "/";
    // Each case that may create a folder uses its own name, because the temporary directory lasts
    // for the whole loop and a folder made earlier would no longer raise the question.
    const Case cases[] = {
        {"an existing folder", sub("other"), {}, sub("other") + "/", true, false},
        {"a new folder, Yes", sub("new/deep"), {"Yes"}, sub("new/deep") + "/", true, false},
        {"a new folder, answer in other case", sub("yes"), {"yes"}, sub("yes") + "/", true, false},
        {"a new folder, No", sub("no"), {"No"}, start, false, false},
        {"a new folder, box closed", sub("closed"), {""}, start, false, false},
        {"creation fails", sub("afile/inner"), {"Yes"}, start, false, true},
        {"an emptied box", "", {}, start, false, false},
        {"blanks only", "   ", {}, start, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.shown.clear();
        dialogs_.answers = c.answers;
        ProfileFolderResult r = run(start_, [&c](Window w) {
            type_into(w["show_dir"], c.typed);
            EXPECT_EQ(w["show_dir"].string(), c.shown);
            click(w["pushbutton1"]);
        });
        EXPECT_EQ(r.iccfolder, c.shown);
        EXPECT_EQ(fs::is_directory(c.typed), c.exists_after);
        const auto questions = dialogs_.of_kind("question");
        // An empty reply list also marks the cases where no question may appear: the existing
        // folder and the two blank entries.
        if (c.answers.empty()) {
            EXPECT_TRUE(questions.empty());
        } else {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].lines, std::vector<std::string>{"Create " + c.typed + "/ ?"});
            EXPECT_EQ(questions[0].title, "Create new folder?");
            EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"Yes", "No"}));
            EXPECT_EQ(questions[0].default_button, "Yes");
        }
        const auto warnings = dialogs_.of_kind("wait");
        EXPECT_EQ(warnings.size(), c.failure_reported ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so the emptiness check keeps warnings[0] from being
        // read when the warning did not come.
        if (c.failure_reported && !warnings.empty()) {
            EXPECT_EQ(warnings[0].title, "Folder not created");
            EXPECT_EQ(warnings[0].lines.at(0), "Could not create " + c.typed + "/");
        }
    }
}

TEST_F(ProfileFolderDialog, ARefusalRevertsToTheFolderLastCreated) {
    dialogs_.answers = {"Yes", "No"};
    ProfileFolderResult r = run(start_, [this](Window w) {
        type_into(w["show_dir"], sub("made"));
        type_into(w["show_dir"], sub("refused"));
        // A created folder becomes the new fallback, so the refusal goes back to "made" and not to
        // start_.
        EXPECT_EQ(w["show_dir"].string(), sub("made") + "/");
        click(w["pushbutton1"]);
    });
    EXPECT_EQ(r.iccfolder, sub("made") + "/");
    EXPECT_FALSE(fs::exists(sub("refused")));
}

TEST_F(ProfileFolderDialog, ResetShowsTheSystemFolderAndHelpOpensTheLocalPage) {
    std::vector<std::string> opened;
    DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    ProfileFolderResult r = run(start_, [](Window w) {
        click(w["pushbutton_reset"]);
        click(w["pushbutton_help"]);
        // Help must leave the dialog open, with the reset folder still in the box and OK still to
        // be clicked.
        EXPECT_TRUE(waiting(w));
        EXPECT_EQ(w["show_dir"].string(), "/usr/share/color/icc/");
        click(w["pushbutton1"]);
    });
    // Restored before opened goes out of scope, since the replacement opener holds a reference to
    // it.
    set_desktop_opener(previous);
    EXPECT_EQ(r.answer, "OK");
    EXPECT_EQ(r.iccfolder, "/usr/share/color/icc/");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string(CW_SOURCE_DIR) + "/docs/profile_folder.html");
    EXPECT_TRUE(fs::is_regular_file(opened[0]));
}

}  // namespace
}  // namespace cw::test
