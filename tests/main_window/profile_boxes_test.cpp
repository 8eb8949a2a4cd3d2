#include "main_window/profile_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "main_window/flows.h"
#include "main_window/menus.h"
#include "main_window/record_io.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/core/numfmt.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/crafted_profiles.h"
#include "tests/support/ui_support.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::kAdobeFile;
using test::kCmykFile;
using test::kSrgbFile;
using RecordingEngineGuard = test::RecordingEngine;

FilesChoice file_choice(const std::string& path) {
    fs::path p(path);
    return {{p.filename().string()}, p.parent_path().string() + "/"};
}

// The first 300 bytes of a profile: a header the dump tool reads, a tag table cut short that
// the colour engine cannot read.
std::string cut_short(const std::string& from, const std::string& to) {
    test::write_file(to, test::read_file(from).substr(0, 300));
    return to;
}

// The real colour engine and profile-dump tool, real profiles.
class ProfileBoxes : public test::MainWindowTest {
protected:
    // The lines of section gamut, as text.
    std::vector<std::string> gamut_keys() const {
        std::vector<std::string> out;
        for (const auto& row : ini_readall(h.file_ini).keys)
            if (row.section == "gamut") out.push_back(row.key + " = " + text_of(row.value));
        return out;
    }
    MainWindowState choose_file(int n, const std::string& path) {
        dialogs_.multi_files.push_back(file_choice(path));
        return choose(n, kChooseFile);
    }
    MainWindowState choose(int n, int value) {
        Control pop = h["popupmenu_P" + std::to_string(n)];
        pop.set_value(value);
        using Cb = MainWindowState (*)(Control, const Event&, MainWindowState);
        const Cb cb[] = {popupmenu_P1_Callback, popupmenu_P2_Callback, popupmenu_P3_Callback,
                         popupmenu_P4_Callback};
        return cb[n - 1](pop, {}, h);
    }
};

TEST_F(ProfileBoxes, BothFlowsEndToEndWithACmykOutput) {
    h = choose_file(1, kSrgbFile);
    h = choose_file(2, kCmykFile);
    EXPECT_EQ(h.cmyk.v, (std::array<int, 4>{0, 1, 0, 0}));
    EXPECT_EQ(h.profile(2), kLastFile);
    EXPECT_EQ(h["popupmenu_P2"].strings()[6], "default_cmyk.icc");
    ASSERT_EQ(h.outarg2->chans, 4);
    EXPECT_EQ(h.outarg2->rows, 256);
    EXPECT_EQ(h.outarg2->cols, 1088);
    EXPECT_EQ(key("fullname_2"), kCmykFile);
    EXPECT_EQ(key("profile_2"), "7");
    EXPECT_EQ(parse_numbers(key("cmyk"))->data, (std::vector<double>{0, 1, 0, 0}));

    h = choose_file(3, kAdobeFile);
    h = choose(4, 2);  // "*sRGB"
    EXPECT_EQ(h.fulltemp(4), "*sRGB");
    EXPECT_EQ(h.iccdesc(4),
              (std::vector<std::string>{"Profile:      *sRGB (built into ICCtrans)"}));
    EXPECT_EQ(h.iccout(4).profile, "*sRGB");
    EXPECT_EQ(key("fullname_4"), "*sRGB");
    EXPECT_EQ(key("profile_4"), "2");
    ASSERT_EQ(h.outarg4->chans, 3);
    // Adobe RGB into sRGB: the Adobe RGB green lies outside sRGB, so the values differ.
    EngineResult direct = icctrans(h.ftarg, "-t0 -i " + kAdobeFile + " -b -o *sRGB");
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(h.outarg4, direct.data);
    EXPECT_TRUE(dialogs_.of_kind("timed").empty());
}

TEST_F(ProfileBoxes, CmykSourceIsRefusedAndNothingWritten) {
    h = choose_file(1, kSrgbFile);
    const std::vector<std::string> before = gamut_keys();
    h = choose_file(1, kCmykFile);
    auto timed = dialogs_.of_kind("timed");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].lines, (std::vector<std::string>{"CMYK profile not allowed for 1 or 3"}));
    EXPECT_EQ(timed[0].title, "Bad profile choice");
    EXPECT_EQ(timed[0].icon, MsgIcon::Warn);
    EXPECT_EQ(gamut_keys(), before);
    auto recent = ini_read(h.file_ini, {{"recent", "", "last_01", "", std::string()}});
    EXPECT_EQ(text_of(recent.values[0]), kCmykFile) << "box 2 or 4 can use it: listed";
    EXPECT_EQ(h.fulltemp(1), kSrgbFile);
    EXPECT_EQ(h.cmyk(1), 0);
    EXPECT_EQ(h["popupmenu_P1"].value(), kLastFile);
    EXPECT_EQ(h["popupmenu_P1"].strings()[6], "sRGB.icc");
}

// A refusal keeps the chooser's or the recent list's Value in the record; the next replay
// (an image plot type, the print test) shows the box's profile, not the chooser's entry.
TEST_F(ProfileBoxes, ReplayAfterARefusalShowsTheLastFile) {
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string&,
                                            const std::string& fnag, const std::string&,
                                            const std::string&, const std::string&) {
        return fnag == "choose" ? kCmykFile : std::string();
    };
    for (int value : {kChooseFile, recent_entry(1)}) {
        h = choose_file(1, kSrgbFile);
        if (value == kChooseFile) dialogs_.multi_files.push_back(file_choice(kCmykFile));
        h = choose(1, value);
        ASSERT_TRUE(dialogs_.showed("CMYK profile not allowed for 1 or 3"));
        h = initialize_mappings(h["popupmenu_pltype"], {}, h);
        EXPECT_EQ(h["popupmenu_P1"].value(), kLastFile) << value;
        EXPECT_EQ(h["popupmenu_P1"].strings()[6], "sRGB.icc") << value;
        EXPECT_EQ(h.fulltemp(1), kSrgbFile) << value;
        EXPECT_EQ(h.profile(1), kLastFile) << value;
    }
}

TEST_F(ProfileBoxes, CmykSourceWithoutPreviousChoiceLeavesTheBoxEmpty) {
    h = choose_file(3, kCmykFile);
    EXPECT_EQ(h.fulltemp(3), "");
    EXPECT_EQ(h.fullname(3), "");
    EXPECT_FALSE(has_key("fullname_3"));
    EXPECT_TRUE(dialogs_.showed("CMYK profile not allowed for 1 or 3"));
}

// A box takes every profile the colour engine builds its transforms from, of any class and
// colour space: grey (a grey display, a grey press), L*a*b* and XYZ, six inks, an abstract
// profile. Boxes 1 and 3 refuse CMYK; no box takes a device link or a named colour profile,
// for which no transform from or to a box's colours exists: the message says so, and the box
// keeps its previous choice, file or built-in, with its popup entry.
TEST_F(ProfileBoxes, ABoxRefusesOnlyCmykSourcesDeviceLinksAndNamedColourProfiles) {
    const std::string gray = test::kSysIcc + "Gray.icc", itulab = test::kSysIcc + "ITULab.icc";
    const std::string link = test::write_device_link(dir_ / "link.icc");
    const std::string named = test::write_named_colour_profile(dir_ / "named.icc");
    const std::string abstract = test::write_abstract_profile(dir_ / "abstract.icc");
    const std::string six = test::write_ink_profile(dir_ / "six_inks.icc", 6);
    const std::string press = test::write_grey_profile(dir_ / "grey_press.icc", 0x70727472);  // 'prtr'
    const std::string luv = test::write_three_channel_profile(dir_ / "luv.icc", 0x4C757620);  // 'Luv '
    auto link_lines = [](int box) {
        return std::vector<std::string>{"Box " + std::to_string(box) + " cannot use a device link, which joins two other profiles.",
                                        "link.icc is a device link (LinkClass)."};
    };
    auto named_lines = [](int box) {
        return std::vector<std::string>{"Box " + std::to_string(box) + " cannot use a named colour profile, which lists colours by name.",
                                        "named.icc is a named colour profile (NamedColorClass)."};
    };
    const struct {
        std::string profile;  // a file, or a built-in by its popup entry
        int entry;
        int channels;  // of the flow's output in an output box
        std::function<std::vector<std::string>(int)> refusal;  // nullptr: taken in every box
    } cases[] = {
        {gray, kChooseFile, 1, nullptr},
        {press, kChooseFile, 1, nullptr},
        {itulab, kChooseFile, 3, nullptr},
        {"*Lab", 3, 3, nullptr},
        {"*LabD65", 4, 3, nullptr},
        {"*XYZ", 5, 3, nullptr},
        {test::kSysIcc + "LCMSXYZI.ICM", kChooseFile, 3, nullptr},
        {abstract, kChooseFile, 3, nullptr},
        {six, kChooseFile, 6, nullptr},
        {luv, kChooseFile, 3, nullptr},
        {link, kChooseFile, 0, link_lines},
        {named, kChooseFile, 0, named_lines},
    };
    // The choices before: a built-in, files, a built-in.
    const int before_entry[] = {2, kLastFile, kLastFile, 4};
    const std::string before_ref[] = {"*sRGB", kAdobeFile, kSrgbFile, "*LabD65"};
    for (const auto& c : cases) {
        for (int box = 1; box <= 4; ++box) {
            SCOPED_TRACE(c.profile + " in box " + std::to_string(box));
            // An output box's flow runs from an RGB source.
            if (box == 2) h = choose(1, before_entry[0]);
            if (box == 4) h = choose_file(3, before_ref[2]);
            if (box == 2 || box == 3) h = choose_file(box, before_ref[box - 1]);
            else h = choose(box, before_entry[box - 1]);
            const std::vector<std::string> keys_before = gamut_keys();
            dialogs_.shown.clear();
            if (c.entry == kChooseFile) dialogs_.multi_files.push_back(file_choice(c.profile));
            h = choose(box, c.entry);
            const Control pop = h["popupmenu_P" + std::to_string(box)];
            EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no engine failure box";
            if (!c.refusal) {
                EXPECT_TRUE(dialogs_.of_kind("timed").empty());
                EXPECT_EQ(h.fullname(box), c.profile);
                EXPECT_EQ(h.fulltemp(box), c.profile);
                if (box % 2 == 0) {
                    EXPECT_EQ((box == 2 ? h.outarg2 : h.outarg4)->chans, c.channels) << "the flow ran into it";
                }
                continue;
            }
            const auto timed = dialogs_.of_kind("timed");
            ASSERT_EQ(timed.size(), 1u);
            EXPECT_EQ(timed[0].lines, c.refusal(box));
            EXPECT_EQ(timed[0].title, "Bad profile choice");
            EXPECT_EQ(timed[0].icon, MsgIcon::Warn);
            EXPECT_EQ(h.fulltemp(box), before_ref[box - 1]);
            EXPECT_EQ(h.profile(box), before_entry[box - 1]);
            EXPECT_EQ(pop.value(), before_entry[box - 1]);
            EXPECT_EQ(gamut_keys(), keys_before) << "nothing written";
        }
    }
    for (const auto& row : ini_readall(h.file_ini).keys)
        for (const std::string& refused : {link, named})
            EXPECT_NE(text_of(row.value), refused) << row.section << " " << row.key;
}

// A recent-list entry whose file was deleted since: "not found", the box keeps its choice.
TEST_F(ProfileBoxes, ARecentEntryWhoseFileWasDeletedIsNotFound) {
    const std::string gone = (dir_ / "gone.icc").string();
    fs::copy_file(kAdobeFile, gone);
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string&,
                                            const std::string& fnag, const std::string&,
                                            const std::string&, const std::string&) {
        return fnag == "choose" ? gone : std::string();
    };
    h = choose_file(2, kSrgbFile);
    fs::remove(gone);
    dialogs_.shown.clear();
    h = choose(2, recent_entry(2));
    const auto timed = dialogs_.of_kind("timed");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].lines, (std::vector<std::string>{"Profile not found:", gone}));
    EXPECT_EQ(timed[0].title, "Bad profile choice");
    EXPECT_EQ(h.fulltemp(2), kSrgbFile);
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
}

TEST_F(ProfileBoxes, UnreadableHeaderIsRefused) {
    h = choose_file(2, kCmykFile);
    const std::vector<std::string> before = gamut_keys();
    const std::string junk = (dir_ / "junk.icc").string();
    test::write_file(junk, "not a profile");
    h = choose_file(2, junk);
    EXPECT_TRUE(dialogs_.showed("Profile header cannot be read:"));
    EXPECT_EQ(h.fulltemp(2), kCmykFile);
    EXPECT_EQ(h.fullname(2), kCmykFile);
    EXPECT_EQ(h.cmyk(2), 1) << "the previous choice's CMYK flag";
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
    EXPECT_EQ(gamut_keys(), before) << "nothing written";
}

TEST_F(ProfileBoxes, Box3ChainedToBox2TransformsOutarg2) {
    h = choose_file(1, kSrgbFile);
    h = choose_file(2, kAdobeFile);
    h = choose(4, 2);
    h = choose(3, kBox3Chain);
    EXPECT_EQ(h.fulltemp(3), kAdobeFile);
    EXPECT_EQ(key("profile_3"), "8");
    EXPECT_FALSE(has_key("fullname_3"));
    EngineResult direct = icctrans(h.outarg2, "-t0 -i " + kAdobeFile + " -b -o *sRGB");
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(h.outarg4, direct.data);
    EXPECT_EQ(plots.size(), 1u) << "a chained box 3 redraws";
}

TEST_F(ProfileBoxes, ChainedBox3FollowsALaterChoiceInBox2) {
    h = choose_file(1, kAdobeFile);
    h = choose_file(2, kAdobeFile);
    h = choose(4, 2);
    h = choose(3, kBox3Chain);
    h = choose_file(2, kCmykFile);
    EXPECT_EQ(h.fulltemp(3), kCmykFile);
    EXPECT_EQ(h.cmyk(3), 1);
    ASSERT_EQ(h.outarg2->chans, 4);
    EngineResult direct = icctrans(h.outarg2, "-t0 -i " + kCmykFile + " -o *sRGB");
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(h.outarg4, direct.data) << "box 2's new output read with box 2's new profile";
}

TEST_F(ProfileBoxes, ChainWhileTheLeftFlowRoundTripsWarns) {
    h.intent_L = 5;
    h = choose(3, kBox3Chain);
    auto timed = dialogs_.of_kind("timed");
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].lines, (std::vector<std::string>{
                                  "Round-trip or Soft-proofing rendering intents",
                                  "are not compatible with",
                                  "\"Profile and output from box 2\" in box 3"}));
    EXPECT_EQ(timed[0].seconds, 2);
}

TEST_F(ProfileBoxes, BuiltInThenLastFileAndCancelReturnToTheFile) {
    h = choose_file(2, kAdobeFile);
    h = choose(2, 3);  // "*Lab"
    EXPECT_EQ(h.fulltemp(2), "*Lab");
    h = choose(2, kLastFile);
    EXPECT_EQ(h.fulltemp(2), kAdobeFile);
    h = choose(2, 4);
    h = choose(2, kChooseFile);  // cancelled: nothing queued
    EXPECT_EQ(h.fulltemp(2), kAdobeFile);
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
}

TEST_F(ProfileBoxes, SeparatorEntryKeepsThePreviousChoice) {
    h = choose_file(4, kAdobeFile);
    h = choose(4, 6);
    EXPECT_EQ(h.fulltemp(4), kAdobeFile);
}

TEST_F(ProfileBoxes, RecentListChoiceAndCancel) {
    std::vector<std::string> asked;
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string& section,
                                            const std::string& fnag, const std::string& newname,
                                            const std::string& path_ui, const std::string&) {
        asked.push_back(section + "|" + fnag + "|" + newname + "|" + path_ui);
        return fnag == "choose" && asked.size() == 1 ? kAdobeFile : std::string();
    };
    h = choose(3, recent_entry(3));
    EXPECT_EQ(asked[0], "recent|choose|ICC Profile 3|/usr/share/color/icc/*.*");
    EXPECT_EQ(h.fulltemp(3), kAdobeFile);
    EXPECT_EQ(h.profile(3), kLastFile);
    EXPECT_EQ(h.fullsave(3), kAdobeFile);
    h = choose(3, recent_entry(3));  // cancelled
    EXPECT_EQ(h.fulltemp(3), kAdobeFile);
}

// The recent list's Continue with nothing to continue with (an empty list) gives an empty
// result: a cancel. Each box keeps the choice it showed, a built-in profile that no file
// choice came before; after a file choice the last file comes back, as from the chooser.
TEST_F(ProfileBoxes, AnEmptyRecentListAnswerIsACancelInEveryBox) {
    fs::remove(h.file_ini);  // an empty recent list
    auto continue_empty = [] {
        test::soon([] {
            Window w = find_window("readrecent");
            ASSERT_TRUE(w);
            w["pushbutton_cont"].as<QAbstractButton>()->click();
        });
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("box " + std::to_string(n));
        h = choose(n, 2);  // *sRGB
        ASSERT_EQ(h.fulltemp(n), "*sRGB");
        log_.clear();
        plots.clear();
        continue_empty();
        h = choose(n, recent_entry(n));
        EXPECT_EQ(h.fulltemp(n), "*sRGB");
        EXPECT_EQ(h.fullname(n), "*sRGB");
        EXPECT_EQ(h.profile(n), 2);
        EXPECT_EQ(h["popupmenu_P" + std::to_string(n)].value(), 2);
        EXPECT_EQ(h.iccdesc(n), std::vector<std::string>{"Profile:      *sRGB (built into ICCtrans)"});
        EXPECT_FALSE(log_.contains("missing"));
    }
    // The flows keep their data: both boxes of each still hold *sRGB.
    EXPECT_FALSE(h.outarg2->empty());
    EXPECT_FALSE(h.outarg4->empty());

    h = choose_file(2, kAdobeFile);
    h = choose(2, 2);
    test::soon([] { find_window("readrecent")["pushbutton_cancel"].as<QAbstractButton>()->click(); });
    h = choose(2, recent_entry(2));
    EXPECT_EQ(h.fulltemp(2), kAdobeFile) << "the last file";
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
}

TEST_F(ProfileBoxes, PathWithBlanksIsUsedThroughACopy) {
    fs::create_directories(dir_ / "My Profiles");
    const std::string spaced = (dir_ / "My Profiles" / "Adobe like.icc").string();
    fs::copy_file(kAdobeFile, spaced);
    h = choose(1, 2);
    h = choose_file(2, spaced);
    EXPECT_EQ(key("fullname_2"), spaced) << "the path as chosen";
    EXPECT_EQ(fs::path(h.fulltemp(2)).filename(), "Adobe_like.icc");
    EXPECT_EQ(h.fulltemp(2).find(' '), std::string::npos);
    EXPECT_TRUE(fs::exists(h.fulltemp(2)));
    EXPECT_TRUE(log_.contains("Adobe like.icc  -->  Adobe_like.icc"));
    EXPECT_EQ(h.outarg2->chans, 3) << "the engine reads the copy";

    // Same file name, another folder: another copy.
    fs::create_directories(dir_ / "Other Profiles");
    const std::string other = (dir_ / "Other Profiles" / "Adobe like.icc").string();
    fs::copy_file(kSrgbFile, other);
    EXPECT_NE(blank_free_copy(other), h.fulltemp(2));
}

// Without any folder of this user's own for the copy (no runtime folder, and a temporary
// folder in which nothing can be made), a path with blanks cannot be used: chosen, it is
// refused with the reason; stored, it is not replayed. It was passed to the engine as a name
// in the shared temporary folder, where a file another user put would have been read.
TEST_F(ProfileBoxes, APathWithBlanksWithoutAPrivateFolderIsRefusedWithTheReason) {
    fs::create_directories(dir_ / "My Profiles");
    const std::string spaced = (dir_ / "My Profiles" / "Adobe like.icc").string();
    fs::copy_file(kAdobeFile, spaced);
    h = choose_file(2, kSrgbFile);
    const std::string before = test::read_file(h.file_ini);
    test::ScopedEnv run("XDG_RUNTIME_DIR", nullptr);
    test::ScopedEnv tmp("TMPDIR", "/proc/self");  // nothing can be made in it
    if (::mkdir("/proc/self/chromaweave-test", 0700) == 0) GTEST_SKIP() << "/proc takes folders here";
    const std::string why_start = "Its path holds blanks, and no folder of this user's own can hold a copy without them (";
    dialogs_.shown.clear();
    h = choose_file(2, spaced);
    const auto timed = dialogs_.of_kind("timed");
    ASSERT_EQ(timed.size(), 1u);
    ASSERT_EQ(timed[0].lines.size(), 3u);
    EXPECT_EQ(timed[0].lines[0], "Cannot use this profile:");
    EXPECT_EQ(timed[0].lines[1], "Adobe like.icc");
    EXPECT_EQ(timed[0].lines[2].rfind(why_start, 0), 0u) << timed[0].lines[2];
    EXPECT_EQ(timed[0].title, "Bad profile choice");
    EXPECT_EQ(h.fulltemp(2), kSrgbFile) << "the previous choice stays";
    EXPECT_EQ(test::read_file(h.file_ini), before) << "nothing written";

    // Stored: the box stays empty, the console says why, the settings keep the choice.
    h.fullname(2) = spaced;
    h.fulltemp(2).clear();  // as a start finds it
    h.profile(2) = kLastFile;
    log_.clear();
    dialogs_.shown.clear();
    h = initialize_mappings(Control(), {}, h);
    EXPECT_EQ(h.fulltemp(2), "");
    EXPECT_TRUE(log_.contains("Stored profile of box 2 not used: " + spaced + ". " + why_start));
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A stored profile that is a FIFO, a device or a folder is not replayed, and the console says
// that it is not a regular file; a stored monitor profile of the kind is refused saying so.
// Both said "not found".
TEST_F(ProfileBoxes, AStoredProfileThatIsNoRegularFileIsSaidToBeSo) {
    const std::string fifo = (dir_ / "fifo.icc").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir_ / "folder.icc").string();
    fs::create_directory(folder);
    for (const std::string& stored : {fifo, std::string("/dev/zero"), folder}) {
        SCOPED_TRACE(stored);
        test::write_file(h.file_ini, "[gamut]\nfullname_2 = " + stored + "\nprofile_2 = 7\nmonprof = " + stored + "\n");
        read_gamut_keys(h, {"/", 10});
        log_.clear();
        dialogs_.shown.clear();
        h = initialize_mappings(Control(), {}, h);
        EXPECT_TRUE(log_.contains("Stored profile of box 2 is not a regular file: " + stored));
        EXPECT_EQ(h.fulltemp(2), "");
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].lines.at(1), "Monitor: " + stored + " (Not a regular file: " + stored + ").");
        EXPECT_EQ(h.monprof, "*sRGB");
    }
}

// A profile in a folder named by bytes that are not UTF-8 (0xE9 0xFF): the chooser opens in
// the profile folder as stored, and the chosen file is read, transformed and stored as it is.
TEST_F(ProfileBoxes, AProfileInAFolderNamedInBytesThatAreNotUtf8IsUsed) {
    const std::string odd = (dir_ / "profiles \xE9\xFF").string() + "/";
    fs::create_directories(odd);
    fs::copy_file(kAdobeFile, odd + "Adobe.icc");
    h.iccfolder = odd;
    h = choose(1, 2);
    h = choose_file(2, odd + "Adobe.icc");
    const auto chooser = dialogs_.of_kind("open_files");
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0].lines.at(1), odd) << "opened in the profile folder";
    EXPECT_EQ(key("fullname_2"), odd + "Adobe.icc");
    EXPECT_EQ(h.iccout(2).dataCS, "RgbData");
    ASSERT_EQ(h.outarg2->chans, 3);
    EXPECT_EQ(h.outarg2, icctrans(h.ftarg, "-t0 -i *sRGB -b -o " + kAdobeFile).data);
    EXPECT_TRUE(dialogs_.of_kind("timed").empty());
}

// After a replay the box's previous choice is the stored path, blanks and all: a refusal
// brings it back through its copy, never as a path the engine cannot read.
TEST_F(ProfileBoxes, RefusalAfterAReplayRestoresTheBlankFreeCopy) {
    fs::create_directories(dir_ / "My Profiles");
    const std::string spaced = (dir_ / "My Profiles" / "s RGB.icc").string();
    fs::copy_file(kSrgbFile, spaced);
    h.fullname(1) = spaced;
    h.profile(1) = kLastFile;
    h = initialize_mappings(Control(), {}, h);
    EXPECT_EQ(h.fullsave(1), spaced);
    h = choose_file(1, kCmykFile);
    EXPECT_TRUE(dialogs_.showed("CMYK profile not allowed for 1 or 3"));
    EXPECT_EQ(h.fullname(1), spaced);
    EXPECT_EQ(fs::path(h.fulltemp(1)).filename(), "s_RGB.icc");
    EXPECT_TRUE(fs::exists(h.fulltemp(1)));
}

TEST_F(ProfileBoxes, LastFileEntryOfAnEmptyBoxLeavesItEmpty) {
    RecordingEngineGuard none;
    h = choose(2, kLastFile);
    EXPECT_EQ(h.fulltemp(2), "");
    EXPECT_TRUE(h.iccdesc(2).empty());
    h = choose(3, kBox3Chain);  // box 2 has nothing to lend
    EXPECT_EQ(h.fulltemp(3), "");
    EXPECT_TRUE(h.outarg4->empty());
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(ProfileBoxes, FileChoiceInBox1RedrawsOnlyWhenTheViewUsesIt) {
    h.actival = {3, 4};
    h = choose_file(1, kSrgbFile);
    EXPECT_TRUE(plots.empty());
    h.actival = {1, 2};
    h = choose_file(1, kSrgbFile);
    EXPECT_EQ(plots.size(), 1u);
}

TEST_F(ProfileBoxes, ReplaySkipsMissingFilesAndDrawsNothing) {
    test::write_file(h.file_ini, "[gamut]\nfullname_1 = " + kSrgbFile +
                                     "\nprofile_1 = 7\nfullname_2 = /gone/away.icc\n"
                                     "profile_2 = 7\nfullname_3 = *sRGB\nprofile_3 = 2\n"
                                     "fullname_4 = " + kCmykFile + "\nprofile_4 = 7\n"
                                     "cmyk = 0 0 0 1\nmonprof = *sRGB\n");
    read_gamut_keys(h, {"/", 10});
    h = initialize_mappings(Control(), {}, h);
    EXPECT_EQ(h.initialize, 0);
    EXPECT_EQ(h.montemp, "*sRGB");
    EXPECT_EQ(h.fulltemp(1), kSrgbFile);
    EXPECT_EQ(h.fulltemp(2), "") << "a missing file is not replayed";
    EXPECT_EQ(h.fulltemp(3), "*sRGB");
    EXPECT_EQ(h.fulltemp(4), kCmykFile);
    EXPECT_EQ(h.fullsave(4), kCmykFile);
    EXPECT_EQ(h.cmyk(4), 1);
    EXPECT_TRUE(h.outarg2->empty());
    EXPECT_EQ(h.outarg4->chans, 4);
    EXPECT_EQ(h["popupmenu_P3"].value(), 2);
    EXPECT_EQ(h["popupmenu_P4"].value(), kLastFile);
    EXPECT_TRUE(plots.empty());
    EXPECT_TRUE(dialogs_.shown.empty()) << "no chooser, no warning";
}

// A profile whose header reads but which the colour engine cannot open is refused like a CMYK
// source: a self-closing warning, the previous choice back, nothing written, no engine box.
TEST_F(ProfileBoxes, AProfileTheEngineCannotReadIsRefused) {
    const std::string bad = cut_short(kSrgbFile, (dir_ / "cut short.icc").string());
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string&,
                                            const std::string& fnag, const std::string&,
                                            const std::string&, const std::string&) {
        return fnag == "choose" ? bad : std::string();
    };
    const struct {
        int box, value;
    } cases[] = {{1, kChooseFile}, {2, kChooseFile}, {3, recent_entry(3)}, {4, recent_entry(4)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.box));
        h = choose_file(c.box, kAdobeFile);
        const std::vector<std::string> before = gamut_keys();
        dialogs_.shown.clear();
        if (c.value == kChooseFile) dialogs_.multi_files.push_back(file_choice(bad));
        h = choose(c.box, c.value);
        const auto timed = dialogs_.of_kind("timed");
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_EQ(timed[0].lines, (std::vector<std::string>{"Cannot read this profile:",
                                                            "cut short.icc"}));
        EXPECT_EQ(timed[0].title, "Bad profile choice");
        EXPECT_EQ(timed[0].icon, MsgIcon::Warn);
        EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no engine failure box";
        EXPECT_EQ(h.fullname(c.box), kAdobeFile);
        EXPECT_EQ(h.fulltemp(c.box), kAdobeFile);
        const Control pop = h["popupmenu_P" + std::to_string(c.box)];
        EXPECT_EQ(pop.value(), kLastFile);
        EXPECT_EQ(pop.strings()[6], "compatibleWithAdobeRGB1998.icc");
        EXPECT_EQ(gamut_keys(), before) << "nothing written";
    }
}

// A copy of a profile whose tags all have a type the colour engine does not know; its header
// reads as the original's.
std::string damage_tags(const std::string& from, const std::string& to) {
    std::string bytes = test::read_file(from);
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    for (uint32_t i = 0, n = be32(128); i < n; ++i) bytes.replace(be32(132 + 12 * i + 4), 4, "junk");
    test::write_file(to, bytes);
    return to;
}

// Only an accepted profile enters the recent list, from the file chooser as from the recent
// list's own Browse.
TEST_F(ProfileBoxes, RefusedFilesNeverEnterTheRecentList) {
    const std::string text = (dir_ / "notes.icc").string();
    test::write_file(text, "not a profile at all\n");
    const std::string refused[] = {text, cut_short(kSrgbFile, (dir_ / "short.icc").string()),
                                   damage_tags(kSrgbFile, (dir_ / "damaged.icc").string())};
    auto listed = [&] {
        std::vector<std::string> names;
        for (const auto& row : ini_readall(h.file_ini).keys)
            if (row.section == "recent" && !text_of(row.value).empty()) names.push_back(text_of(row.value));
        return names;
    };
    for (const bool browse : {false, true}) {
        for (const std::string& file : refused) {
            SCOPED_TRACE(file + (browse ? " from the recent list's Browse" : " from the chooser"));
            dialogs_.shown.clear();
            if (browse) {
                dialogs_.files.push_back({fs::path(file).filename().string(), dir_.path().string() + "/"});
                test::soon([] { find_window("readrecent")["pushbutton_browse"].as<QAbstractButton>()->click(); });
                h = choose(2, recent_entry(2));
            } else {
                h = choose_file(2, file);
            }
            EXPECT_EQ(dialogs_.of_kind("timed").size(), 1u) << "refused";
            EXPECT_TRUE(listed().empty());
        }
    }
    h = choose_file(2, kAdobeFile);
    EXPECT_EQ(listed(), std::vector<std::string>{kAdobeFile}) << "an accepted file is listed";
}

// The recent list serves all four boxes: a file refused only by the box it was chosen for
// stays listed for the others; a file no box can use never enters it.
TEST_F(ProfileBoxes, AFileRefusedOnlyByItsBoxStaysInTheRecentList) {
    const std::string link = test::write_device_link(dir_ / "link.icc");
    const std::string named = test::write_named_colour_profile(dir_ / "named.icc");
    auto first_listed = [&] {
        return text_of(ini_read(h.file_ini, {{"recent", "", "last_01", "", std::string()}}).values[0]);
    };
    const struct {
        std::string file;
        int box;
        bool listed;
    } cases[] = {
        {kCmykFile, 1, true},  {kCmykFile, 3, true},  // a good output profile
        {link, 1, false},      {link, 2, false},      // no box takes a device link
        {named, 3, false},     {named, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " in box " + std::to_string(c.box));
        h = choose_file(c.box, kAdobeFile);
        ASSERT_EQ(first_listed(), kAdobeFile);
        const std::vector<std::string> keys_before = gamut_keys();
        dialogs_.shown.clear();
        h = choose_file(c.box, c.file);
        ASSERT_EQ(dialogs_.of_kind("timed").size(), 1u) << "refused";
        EXPECT_EQ(h.fulltemp(c.box), kAdobeFile) << "the box keeps its choice";
        EXPECT_EQ(gamut_keys(), keys_before) << "no key of the box is written";
        EXPECT_EQ(first_listed(), c.listed ? c.file : kAdobeFile);
    }
    // Once listed, the file goes from the list into a box that takes it.
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&,
                                            const std::string&) { return kCmykFile; };
    h = choose(2, recent_entry(2));
    EXPECT_EQ(h.fulltemp(2), kCmykFile);
    EXPECT_EQ(h.cmyk(2), 1);
}

// Box 3 chained behind box 2 ("Profile and output from box 2") keeps no file of its own: at
// start its popup shows the chain the record holds, also when box 1 was refused (the left flow
// then has no output) or box 2 is empty; the view 3 > 4 says that it needs box 1.
TEST_F(ProfileBoxes, AChainedBox3ShowsTheChainAtStartWhateverBoxes1And2Hold) {
    const struct {
        const char* what;
        std::string box2;  // the stored box 2, "" for none
    } cases[] = {{"box 1 refused", kSrgbFile}, {"box 1 refused, box 2 empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(h.file_ini, "[gamut]\nfullname_1 = " + kCmykFile + "\nprofile_1 = 7\n" +
                                         (c.box2.empty() ? "" : "fullname_2 = " + c.box2 + "\nprofile_2 = 7\n") +
                                         "profile_3 = 8\nfullname_4 = *sRGB\nprofile_4 = 2\n");
        h = MainWindowState();
        h.window = win;
        h.file_ini = (dir_ / "chromaweave.ini").string();
        h.rootdir = program_folder();
        h = maketarg(Control(), h);
        for (int n = 1; n <= 4; ++n) h["popupmenu_P" + std::to_string(n)].set_value(1);
        read_gamut_keys(h, {"/", 10});
        h = initialize_mappings(Control(), {}, h);
        EXPECT_EQ(h.fulltemp(1), "") << "refused at start";
        EXPECT_EQ(h.profile(3), kBox3Chain);
        EXPECT_EQ(h["popupmenu_P3"].value(), kBox3Chain) << "the popup shows what the record holds";
        EXPECT_EQ(h.fulltemp(3), c.box2);
        EXPECT_EQ(key("profile_3"), "8");
    }

    set_bigplot_double({});
    h = set_montemp(h);
    h = choose_file(2, kSrgbFile);
    h = bigplot(h, 3, 4, {1, 1});
    EXPECT_EQ(h.pltOK, 0);
    EXPECT_EQ(gfx::get_text(gfx::get_handle(axes_of(h["axes1"]), "Title"), "String"),
              "Box 1 needs a profile to draw this view");
    h = choose_file(1, kAdobeFile);
    EXPECT_EQ(h.fulltemp(3), kSrgbFile);
    ASSERT_EQ(h.outarg4->chans, 3) << "the chain runs once box 1 has a profile";
    h = bigplot(h, 3, 4, {1, 1});
    EXPECT_EQ(h.pltOK, 1);
}

// A stored choice that the engine can no longer read is dropped at start-up: the box empty,
// one message naming it, no engine box; the other boxes are replayed.
TEST_F(ProfileBoxes, AStoredProfileTheEngineCannotReadIsDroppedAtStartUp) {
    const std::string bad = cut_short(kAdobeFile, (dir_ / "cut.icc").string());
    test::write_file(h.file_ini, "[gamut]\nfullname_1 = " + kSrgbFile +
                                     "\nprofile_1 = 7\nfullname_2 = " + bad +
                                     "\nprofile_2 = 7\nfullname_4 = " + bad +
                                     "\nprofile_4 = 7\nfullname_3 = *sRGB\nprofile_3 = 2\n");
    read_gamut_keys(h, {"/", 10});
    h = initialize_mappings(Control(), {}, h);
    ASSERT_EQ(dialogs_.shown.size(), 1u) << "one message, no engine failure box";
    EXPECT_EQ(dialogs_.shown[0].lines,
              (std::vector<std::string>{
                  "These stored profile choices were refused and removed from the settings:",
                  "Box 2: " + bad + " (Cannot read this profile: cut.icc).",
                  "Box 4: " + bad + " (Cannot read this profile: cut.icc).",
                  "Their boxes are empty now."}));
    EXPECT_EQ(h.fulltemp(1), kSrgbFile);
    EXPECT_EQ(h.fulltemp(3), "*sRGB");
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.fullname(n), "");
        EXPECT_EQ(h.fulltemp(n), "");
        EXPECT_EQ(h.fullsave(n), "");
        const Control pop = h["popupmenu_P" + std::to_string(n)];
        EXPECT_EQ(pop.value(), kChooseFile);
        EXPECT_EQ(pop.strings()[6], "(no profile file chosen yet)");
        EXPECT_EQ(key("fullname_" + std::to_string(n)), "");
    }
    EXPECT_TRUE(h.outarg2->empty());
    EXPECT_TRUE(h.outarg4->empty());
    // Its last-file entry has nothing to bring back.
    dialogs_.shown.clear();
    h = choose(2, kLastFile);
    EXPECT_EQ(h.fulltemp(2), "");
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A stored monitor profile may have been typed, which the dialog takes as typed: every class
// and colour space is kept (a grey display, an RGB printer, a CMYK press, L*a*b*) while the
// colour engine reads and writes it. One that is gone or that the engine cannot read gives way
// to the built-in sRGB, with the message saying why (a line that ends with its full stop).
TEST_F(ProfileBoxes, AStoredMonitorProfileIsKeptWhileTheEngineCanUseIt) {
    const struct {
        std::string monprof, why;  // why: "" when kept
    } cases[] = {
        {test::write_ink_profile(dir_ / "fifteen.icc", 15), ""},
        {kCmykFile, ""},
        {test::kSysIcc + "ITULab.icc", ""},
        {test::kSysIcc + "Gray.icc", ""},
        {test::write_grey_profile(dir_ / "grey display.icc", 0x6D6E7472), ""},  // 'mntr'
        {test::kSysIcc + "LCMSLABI.ICM", ""},
        {"*Lab", ""},
        {kAdobeFile, ""},
        {"*sRGB", ""},
        {test::write_srgb_of_class(dir_ / "rgb printer.icc", 0x70727472), ""},  // 'prtr'
        {test::write_srgb_of_class(dir_ / "space.icc", 0x73706163), ""},        // 'spac'
        {cut_short(kSrgbFile, (dir_ / "short.icc").string()), "Cannot read this profile: short.icc"},
        {"/no/such/monitor.icc", "Profile not found: /no/such/monitor.icc"},
        {"*sRGB2", "Profile not found: *sRGB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monprof);
        test::write_file(h.file_ini, "[gamut]\nmonprof = " + c.monprof + "\n");
        read_gamut_keys(h, {"/", 10});
        dialogs_.shown.clear();
        h = initialize_mappings(Control(), {}, h);
        if (c.why.empty()) {
            EXPECT_TRUE(dialogs_.shown.empty());
            EXPECT_EQ(h.monprof, c.monprof);
            EXPECT_EQ(key("monprof"), c.monprof) << "kept in the settings";
            continue;
        }
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].lines,
                  (std::vector<std::string>{
                      "These stored profile choices were refused and removed from the settings:",
                      "Monitor: " + c.monprof + " (" + c.why + ").", "The monitor profile is *sRGB now."}));
        EXPECT_EQ(h.monprof, "*sRGB");
        EXPECT_EQ(h.montemp, "*sRGB");
        EXPECT_EQ(key("monprof"), "*sRGB");
    }
}

// A profile cut short behind the program's back after it was chosen: the next redraw fails
// transform after transform, but each user action shows one engine failure box.
TEST_F(ProfileBoxes, AProfileBrokenAfterItsChoiceShowsOneFailureBoxPerAction) {
    const std::string mine = (dir_ / "mine.icc").string();
    fs::copy_file(kAdobeFile, mine);
    h = choose_file(1, kSrgbFile);
    h = choose_file(2, mine);
    ASSERT_EQ(h.outarg2->chans, 3);
    cut_short(kAdobeFile, mine);
    set_bigplot_double({});  // the real plot engine
    h = set_montemp(h);
    h.pltin = 1;
    h.pltout = 2;
    h.actival = {1, 2};
    // A new intent re-runs the left flow, then the preview and the drawing.
    operate("popupmenu_gamutmap_L", 2);
    int failures = 0;
    for (const auto& l : log_.lines()) failures += l.find("Call to icctrans.dll fails") == 0;
    EXPECT_GT(failures, 1) << "several transforms failed";
    EXPECT_EQ(dialogs_.of_kind("wait").size(), 1u);
    operate("popupmenu_gamutmap_L", 3);
    EXPECT_EQ(dialogs_.of_kind("wait").size(), 2u) << "the next action has its own box";
}

// "Recent profiles..." without a settings file (never made, or deleted while the program
// runs): the list is empty, the choice holds, and the write makes the file.
TEST_F(ProfileBoxes, RecentListWithoutASettingsFile) {
    fs::remove(h.file_ini);
    dialogs_.files.push_back({"compatibleWithAdobeRGB1998.icc", test::kSysIcc});
    test::soon([] {
        Window w = find_window("readrecent");
        ASSERT_TRUE(w);
        EXPECT_EQ(w["listfiles"].strings(), std::vector<std::string>(12, ""));
        w["pushbutton_browse"].as<QAbstractButton>()->click();
    });
    h = choose(2, recent_entry(2));
    EXPECT_EQ(h.fulltemp(2), kAdobeFile);
    EXPECT_EQ(h["popupmenu_P2"].value(), kLastFile);
    EXPECT_EQ(key("fullname_2"), kAdobeFile);
    auto recent = ini_read(h.file_ini, {{"recent", "", "last_01", "", std::string()}});
    EXPECT_EQ(text_of(recent.values[0]), kAdobeFile);
    EXPECT_FALSE(log_.contains("Error in"));
}

// ... and when the settings cannot be written at all, the choice holds for this run and a
// warning says the settings cannot be saved.
TEST_F(ProfileBoxes, RecentListWhenTheSettingsCannotBeWritten) {
    h.file_ini = (dir_ / "gone" / "chromaweave.ini").string();
    dialogs_.files.push_back({"compatibleWithAdobeRGB1998.icc", test::kSysIcc});
    test::soon([] {
        Window w = find_window("readrecent");
        ASSERT_TRUE(w);
        w["pushbutton_browse"].as<QAbstractButton>()->click();
    });
    h = choose(2, recent_entry(2));
    EXPECT_EQ(h.fulltemp(2), kAdobeFile);
    EXPECT_EQ(h.iccname(2), "compatibleWithAdobeRGB1998.icc");
    EXPECT_EQ(h.outarg2->chans, 0) << "box 1 is empty: no flow yet";
    EXPECT_TRUE(dialogs_.showed("The settings cannot be saved:"));
    EXPECT_FALSE(log_.contains("Error in"));
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(ProfileBoxes, SettingsWriteFailureIsLoggedOnceAndTheChoiceStands) {
    h.file_ini = (dir_ / "no such folder" / "chromaweave.ini").string();
    log_.clear();
    h = choose(2, 2);
    EXPECT_EQ(h.fulltemp(2), "*sRGB");
    int lines = 0;
    for (const auto& l : log_.lines()) lines += l.find("Settings not written") == 0;
    EXPECT_EQ(lines, 1) << "the choice's keys go in one write";
}

// Counts the complete settings files renamed into place in one folder (each atomic write is
// one rename of a finished file over the old one).
class SettingsWrites {
public:
    explicit SettingsWrites(const fs::path& file)
        : fd_(inotify_init1(IN_NONBLOCK)), name_(file.filename().string()) {
        if (fd_ >= 0) inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsWrites() {
        if (fd_ >= 0) close(fd_);
    }
    SettingsWrites(const SettingsWrites&) = delete;
    SettingsWrites& operator=(const SettingsWrites&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Renames onto the file since the last call; `in_place` counts writes into the file
    // itself, which an atomic write never makes.
    int renamed(int* in_place = nullptr) {
        int moved = 0, direct = 0;
        alignas(inotify_event) char buf[8192];
        for (ssize_t len; (len = read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < len;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && name_ == e->name) {
                    moved += (e->mask & IN_MOVED_TO) != 0;
                    direct += (e->mask & IN_CLOSE_WRITE) != 0;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        if (in_place) *in_place = direct;
        return moved;
    }

private:
    int fd_;
    std::string name_;
};

// Every kind of choice writes the settings once, atomically, with all its keys: the recent
// list (an accepted file from the chooser or the recent list), the box's file and CMYK flags,
// its Value. A refused choice writes no key of its box: only the recent list, when another box
// can use the file.
TEST_F(ProfileBoxes, OneChoiceWritesTheSettingsOnceWithAllItsKeys) {
    main_window_dialogs().recentfiles = [&](const std::string&, const std::string&,
                                            const std::string& fnag, const std::string&,
                                            const std::string&, const std::string&) {
        return fnag == "choose" ? kSrgbFile : std::string();
    };
    const struct {
        const char* what;
        int box, value;
        std::string file;  // queued for the file chooser
        std::string fullname, profile, cmyk, last_01;
        int writes;
    } cases[] = {
        {"a CMYK file from the chooser", 2, kChooseFile, kCmykFile, kCmykFile, "7", "0 1 0 0", kCmykFile, 1},
        {"a file from the recent list", 4, recent_entry(4), "", kSrgbFile, "7", "0 1 0 0", kSrgbFile, 1},
        {"a built-in profile", 2, 3, "", "*Lab", "3", "0 0 0 0", kSrgbFile, 1},
        {"a file refused by its box only: the list", 1, kChooseFile, kCmykFile, "", "", "0 0 0 0", kCmykFile, 1},
        {"a file no box takes", 1, kChooseFile, test::write_device_link(dir_ / "link.icc"), "", "", "0 0 0 0", kCmykFile, 0},
        {"an RGB file from the chooser", 1, kChooseFile, kAdobeFile, kAdobeFile, "7", "0 0 0 0", kAdobeFile, 1},
    };
    SettingsWrites writes(h.file_ini);
    ASSERT_TRUE(writes.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file.empty()) dialogs_.multi_files.push_back(file_choice(c.file));
        h = choose(c.box, c.value);
        int in_place = 0;
        EXPECT_EQ(writes.renamed(&in_place), c.writes);
        EXPECT_EQ(in_place, 0) << "never written in place";
        EXPECT_EQ(key("fullname_" + std::to_string(c.box)), c.fullname);
        EXPECT_EQ(key("profile_" + std::to_string(c.box)), c.profile);
        const auto flags = parse_numbers(key("cmyk"));
        ASSERT_TRUE(flags);
        EXPECT_EQ(flags->data, parse_numbers(c.cmyk)->data);
        auto recent = ini_read(h.file_ini, {{"recent", "", "last_01", "", std::string()}});
        EXPECT_EQ(text_of(recent.values[0]), c.last_01);
    }
}

}  // namespace
}  // namespace cw
