// The print test from the file chooser to the summary: the chooser, the two settings keys in
// each case, the ends without a summary (cancelled chooser, unreadable or grey picture, retry
// Cancel, another window, regions not found) and a photographed chart that passes.
#include "print_test/printestg.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <new>
#include <stdexcept>
#include <filesystem>

#include "platform/image_io/image_io.h"
#include "print_test/getroim.h"
#include "print_test/region_input.h"
#include "print_test/region_dialogs.h"
#include "settings/inifile.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;
using Kind = RegionGesture::Kind;

std::string with_slash(const fs::path& p) { return p.string() + "/"; }

// Each test queues its answers first (`choose` for the file chooser, `gestures` for the selection
// window, `retry_answer` for the retry box) and then calls printestg, which uses them up without a
// user. The counters tell how far the run got: `selections` still 0 means that it ended before
// asking for a region.
class PrintTest : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // The file starts with a foreign section only, so both print test keys are absent until a
        // run writes them.
        ini = (dir_ / "chromaweave.ini").string();
        write_file(ini, "[gamut]\n");
        fs::create_directories(dir_ / "shots");
        shots = with_slash(dir_ / "shots");
        // The hook captures this fixture, so it must not outlive it; TearDown puts the former one
        // back. With no gesture queued it answers Closed, which ends the selection instead of
        // waiting for a user.
        previous_input_ = set_region_input([this](const Window&) {
            ++selections;
            if (gestures.empty()) return RegionGesture{Kind::Closed};
            RegionGesture g = gestures.front();
            gestures.pop_front();
            return g;
        });
        // The three texts of the box are ignored and only the call is counted. The default answer,
        // Cancel, ends the selection after one bad shape; a retry would ask for the next gesture.
        previous_retry_ = set_roi_try_again([this](const std::string&, const std::string&, const std::string&) {
            ++retries;
            return retry_answer;
        });
    }
    void TearDown() override {
        set_region_input(previous_input_);
        set_roi_try_again(previous_retry_);
        ProgramWindowTest::TearDown();
    }

    // The photographed chart written to `folder`/`name`, and a drag over its sheet queued.
    void chart_file(const std::string& folder, const std::string& name, int bits = 16,
                    const ChartLayout& layout = {}) {
        // A slight tilt, vignetting and noise make the search work on something like a real
        // photograph while staying within what it accepts.
        ChartPhotoSetup setup;
        setup.tilt_degrees = 0.3;
        setup.vignetting = 0.2;
        setup.noise = 0.01;
        const ChartPhoto photo = photograph_chart(layout, setup);
        const ImageArray im = bits == 16 ? ImageArray(to_image16(photo.image)) : ImageArray(to_image8(photo.image));
        // A failed ASSERT leaves only this helper, not the test that called it. The drag is then
        // not queued, so the selection sees an empty queue and closes.
        ASSERT_TRUE(write_image_file(im, folder + name).ok());
        // `region` holds two opposite corners of the sheet as x, y, x, y, in image pixels.
        const auto& r = photo.region;
        gestures.push_back({Kind::Drag, {double(r[0]), double(r[1])}, {double(r[2]), double(r[3])}});
    }
    // `folder` must end in a slash, since the tests join it to the name, and to "Results", without
    // adding one.
    void choose(const std::string& folder, const std::string& name) {
        dialogs_.files.push_back(FileChoice{name, folder});
    }
    // Reads the file afresh on each call, so it sees what the last run wrote. A missing key gives
    // "(none)", which can't be mistaken for a folder or for a key stored empty.
    std::string key(const std::string& k) const {
        return text_of(ini_read(ini, {{"printest", "", k, "", std::string("(none)")}}).values[0]);
    }

    TempDir dir_;
    std::string ini, shots;
    std::deque<RegionGesture> gestures;
    int selections = 0, retries = 0;
    std::string retry_answer = "Cancel";

private:
    RegionInput previous_input_;
    RoiTryAgainFn previous_retry_;
};

TEST_F(PrintTest, APhotographedChartGivesItsNameAndSummary) {
    chart_file(shots, "chart_16.tif");
    choose(shots, "chart_16.tif");
    const PrintTestResult r = printestg(ini);
    EXPECT_EQ(r.title, "chart_16.tif");
    EXPECT_FALSE(r.cancelled());
    // The width is 256 columns for the lower colour block, 256 for the middle one, 64 for the two
    // grey scales and 256 for the lower block again: 832.
    ASSERT_EQ(r.outarg2.rows, 256);
    ASSERT_EQ(r.outarg2.cols, 832);
    ASSERT_EQ(r.outarg2.chans, 3);
    EXPECT_TRUE(log_.contains("chart_16.tif"));
    EXPECT_TRUE(dialogs_.of_kind("wait").empty());

    // The same chart at 8 bits measures the same.
    chart_file(shots, "chart_8.png", 8);
    choose(shots, "chart_8.png");
    const PrintTestResult r8 = printestg(ini);
    // Must hold before the loop: a cancelled run has an empty summary, which would pass the
    // comparison with a difference of 0.
    ASSERT_EQ(r8.title, "chart_8.png");
    double most = 0;
    for (size_t i = 0; i < r8.outarg2.size(); ++i)
        most = std::max(most, std::abs(r8.outarg2.data[i] - r.outarg2.data[i]));
    // One step of an 8-bit sample on the 0..1 scale, so rounding to 8 bits may shift a value by
    // one level at most.
    EXPECT_LE(most, 1.0 / 255);
}

TEST_F(PrintTest, TheChooserOpensInTheStoredFolderAndACancelChangesNothing) {
    // No file is queued after this, and the scripted chooser then answers as if cancelled.
    write_file(ini, "[printest]\nfolder = " + shots + "\nsave_dir = /elsewhere/Results\n");
    const std::string before = read_file(ini);
    const PrintTestResult r = printestg(ini);
    EXPECT_EQ(r.title, kPrintTestCancelled);
    EXPECT_EQ(r.title.size(), 19u);
    EXPECT_TRUE(r.outarg2.empty());
    const auto opened = dialogs_.of_kind("open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "Print test image file (JPEG, TIF, BMP, PNG, ...)");
    EXPECT_EQ(opened[0].lines.at(0), shots + "*.*");
    // The whole text is compared, so even rewriting the same values in another layout would fail.
    EXPECT_EQ(read_file(ini), before);
    EXPECT_EQ(selections, 0);
}

TEST_F(PrintTest, TheFoldersWrittenAfterAGoodRead) {
    const std::string here = with_slash(fs::current_path());
    // The rule behind the table: `save_dir` becomes the chosen folder plus "Results" unless that
    // folder is the one already stored, in which case the user's own value stays. The second case
    // shows that a chooser default equal to the choice doesn't count as stored: both keys are
    // still written.
    struct Case {
        const char* what;
        std::string stored;     // the section as the file holds it before
        std::string opens_in;   // where the chooser opens
        std::string folder, save_dir;  // chosen, and written
    };
    const Case cases[] = {
        {"first run, another folder", "", here, shots, shots + "Results"},
        {"first run, the current folder", "", here, here, here + "Results"},
        {"the stored folder again: save_dir kept as edited",
         "[printest]\nfolder = " + shots + "\nsave_dir = /my/own/results\n", shots, shots, "/my/own/results"},
        {"a new folder", "[printest]\nfolder = /old/\nsave_dir = /old/Results\n", "/old/", shots,
         shots + "Results"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(ini, c.stored);
        // Drops the dialogs of the case before, so that the first "open" below belongs to this
        // one.
        dialogs_.shown.clear();
        // The picture is refused for its single plane, after the settings are written.
        ASSERT_TRUE(write_image_file(Image8(30, 20, 1, 128), c.folder + "cw_print_test_grey.png").ok());
        choose(c.folder, "cw_print_test_grey.png");
        EXPECT_TRUE(printestg(ini).cancelled());
        // Two cases write the picture into the current directory, which the temporary directory's
        // cleanup doesn't cover.
        fs::remove(c.folder + "cw_print_test_grey.png");
        EXPECT_EQ(dialogs_.of_kind("open").at(0).lines.at(0), c.opens_in + "*.*");
        EXPECT_EQ(key("folder"), c.folder);
        EXPECT_EQ(key("save_dir"), c.save_dir);
    }
}

TEST_F(PrintTest, AGreyPictureIsRefusedBeforeTheSelection) {
    ASSERT_TRUE(write_image_file(Image16(60, 40, 1, 30000), shots + "grey.tif").ok());
    choose(shots, "grey.tif");
    EXPECT_TRUE(printestg(ini).cancelled());
    const auto waits = dialogs_.of_kind("wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].title, "Bad input image");
    EXPECT_EQ(waits[0].lines, (std::vector<std::string>{"The print test needs a colour image:", "grey.tif"}));
    EXPECT_EQ(waits[0].icon, MsgIcon::Warn);
    EXPECT_EQ(selections, 0);
    // The picture could be read, so its folder is remembered although the picture is then refused.
    EXPECT_EQ(key("folder"), shots);
}

TEST_F(PrintTest, AnUnreadablePictureEndsWithoutWritingTheSettings) {
    write_file(shots + "broken.png", "not a picture");
    choose(shots, "broken.png");
    // Taken after the choice is queued but before the run. The settings are written only once a
    // picture has been read, so this failure must leave the text as it was, unlike the grey
    // picture above.
    const std::string before = read_file(ini);
    EXPECT_TRUE(printestg(ini).cancelled());
    EXPECT_EQ(read_file(ini), before);
    EXPECT_EQ(selections, 0);
}

TEST_F(PrintTest, EndsOfTheSelectionWithoutARegion) {
    const struct {
        const char* what;
        RegionGesture gesture;
        int retries;
    } cases[] = {
        {"retry Cancel after a bad shape", {Kind::Drag, {10, 10}, {60, 60}}, 1},
        {"a click in another window", {Kind::OtherWindow}, 0},
        {"the selection window closed", {Kind::Closed}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the folder found below was written by this run and not by the
        // one before.
        write_file(ini, "");
        retries = 0;
        chart_file(shots, "chart.tif");
        // Replaces the good drag that `chart_file` has just queued, so it has to come after that
        // call.
        gestures = {c.gesture};
        choose(shots, "chart.tif");
        const PrintTestResult r = printestg(ini);
        EXPECT_TRUE(r.cancelled());
        EXPECT_TRUE(r.outarg2.empty());
        EXPECT_EQ(retries, c.retries);
        EXPECT_EQ(key("folder"), shots) << "the folder is kept all the same";
        EXPECT_FALSE(selection_window()) << "no selection window stays behind";
        // The next case starts with no window and no pending deletion, so its check for a leftover
        // selection window can't be upset by this one.
        destroy_all_windows();
        flush_deletes();
    }
}

// The progress bar of the region search fails on its `n`th opening.
class FailingProgress : public ScriptedDialogs {
public:
    ProgressId progress_open(const std::string& message, double fraction) override {
        // Throws before the base class records the opening. A bar that never opened therefore
        // isn't counted, and openings and closings can still be compared. With `fail_at` 2, the
        // first opening is recorded and the second throws.
        if (++opened == fail_at) throw std::bad_alloc();
        return ScriptedDialogs::progress_open(message, fraction);
    }
    // The count is raised before it is compared, so the first opening is 1 and 0 is never matched.
    int opened = 0, fail_at = 0;  // 0: never
};

// A failure on the way (a large scan's allocation, above all) ends the print test as a
// cancel, after one warning box that names it, with no window or progress bar left open.
TEST_F(PrintTest, AFailureOnTheWayEndsAsACancelAfterOneWarning) {
    const struct {
        const char* what;
        bool in_selection;  // else in the region search, behind its progress bar
        std::function<void()> fail;
        const char* named;
    } cases[] = {
        {"no memory in the selection", true, [] { throw std::bad_alloc(); }, "Not enough memory for this picture"},
        {"an error in the selection", true, [] { throw std::runtime_error("the disc went away"); }, "the disc went away"},
        {"no memory in the region search", false, [] {}, "Not enough memory for this picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These dialogs answer in place of the fixture's while they exist, so the file is queued
        // in `shown` and not through `choose`.
        FailingProgress shown;
        shown.fail_at = c.in_selection ? 0 : 2;  // 2: the bar's first update
        chart_file(shots, "chart.tif");
        shown.files.push_back(FileChoice{"chart.tif", shots});
        // Throws from inside the selection, while its window is open, which gives the later check
        // for a leftover window its meaning. In the third case `fail` does nothing and the drag
        // goes on to the region search.
        const RegionInput before = set_region_input([&](const Window& w) {
            EXPECT_TRUE(w.valid());
            c.fail();
            return gestures.front();
        });
        PrintTestResult r;
        EXPECT_NO_THROW(r = printestg(ini));
        // Comes before the checks because an ASSERT among them can leave the test, and the hook
        // refers to variables of this loop pass.
        set_region_input(before);
        // The hook only looked at the front gesture without removing it; left there, drags would
        // pile up from case to case.
        gestures.clear();
        EXPECT_TRUE(r.cancelled());
        EXPECT_TRUE(r.outarg2.empty());
        const auto waits = shown.of_kind("wait");
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].title, "Print test failed");
        EXPECT_EQ(waits[0].icon, MsgIcon::Warn);
        // Guards the index below, where the second line of the box carries the reason.
        ASSERT_EQ(waits[0].lines.size(), 2u);
        EXPECT_NE(waits[0].lines[1].find(c.named), std::string::npos) << waits[0].lines[1];
        EXPECT_EQ(shown.of_kind("progress").size(), shown.of_kind("progress_close").size()) << "no bar left open";
        EXPECT_FALSE(selection_window()) << "no selection window left open";
        EXPECT_TRUE(log_.contains("Print test stopped: "));
        flush_deletes();
    }
}

TEST_F(PrintTest, RegionsNotFoundEndAfterOneWarning) {
    ChartLayout layout;
    // Starts the grey strip too far left, at 0.75 of the width, so the search stops at its b_min
    // step.
    layout.grey_from = 0.75;
    chart_file(shots, "bad.tif", 16, layout);
    choose(shots, "bad.tif");
    const PrintTestResult r = printestg(ini);
    EXPECT_TRUE(r.cancelled());
    EXPECT_TRUE(r.outarg2.empty());
    const auto waits = dialogs_.of_kind("wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].lines, std::vector<std::string>{"Region not found: bad input image (b_min)"});
    // The bar is closed after the warning box, not before it.
    EXPECT_EQ(dialogs_.shown.back().kind, "progress_close");
    EXPECT_EQ(key("folder"), shots);
}

TEST_F(PrintTest, ASettingsFileThatCannotBeReadGivesTheDefaults) {
    // The second line has no equals sign, which makes reading the settings fail as a whole.
    write_file(ini, "[printest]\nthis line is no key\n");
    // Nothing is queued yet, so this run ends at the chooser and shows only which folder it opens
    // in.
    const PrintTestResult r = printestg(ini);
    EXPECT_TRUE(r.cancelled());
    EXPECT_TRUE(log_.contains("Print test settings not read"));
    EXPECT_EQ(dialogs_.of_kind("open").at(0).lines.at(0), with_slash(fs::current_path()) + "*.*");

    // Nor written: the picture is read all the same.
    chart_file(shots, "chart.tif");
    choose(shots, "chart.tif");
    EXPECT_EQ(printestg(ini).title, "chart.tif");
    EXPECT_TRUE(log_.contains("Print test settings not written"));
}

}  // namespace
}  // namespace cw::test
