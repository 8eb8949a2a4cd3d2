// The Settings menu on the main window, each item chosen from the menu with scripted choosers
// and answers: the files it writes, the folder it remembers, its refusals and failures, the
// window running on loaded or reset settings, and saved 3-D views.
#include "main_window/settings_menu.h"

#include <QAction>
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "main_window/startup.h"
#include "platform/graphics/model/graphics.h"
#include "platform/shell/desktop.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/root.h"
#include "state/gamut_keys.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/desktop_opener.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoFile = "No file selected. Try again.";

class SettingsMenu : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());  // the default folder "settings/" lies here
        saved_ = (dir_ / "saved").string() + "/";
        fs::create_directories(saved_);
        write_file(h.file_ini, "[gamut]\npltype = 4\n[settings]\nsettingfolder = " + saved_ + "\n");
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        set_default_text_font_size(10);
        set_default_axes_font_size(10);
        MainWindowTest::TearDown();
    }

    // Chooses an item of the Settings menu; the record stored on the window afterwards
    // replaces `h`.
    void choose(const std::string& tag) {
        store(h);
        win[tag].as<QAction>()->trigger();
        h = guidata<MainWindowState>(win);
    }
    std::string settingfolder(const std::string& file) const {
        return text_of(
            ini_read(file, {{"settings", "", "settingfolder", "", std::string("-")}}).values[0]);
    }
    std::vector<double> cmyk_key() const {
        return matrix_of(ini_read(h.file_ini, {{"gamut", "", "cmyk", "i", ini_numbers({})}})
                             .values[0])
            .data;
    }
    std::string settings_bytes() const { return read_file(h.file_ini); }
    // The boxes that waited for the user, with the error icon.
    size_t error_boxes() const {
        size_t n = 0;
        for (const ShownDialog& d : dialogs_.of_kind("wait")) n += d.icon == MsgIcon::Error;
        return n;
    }

    std::string saved_;

private:
    fs::path old_cwd_;
};

// ---- saving --------------------------------------------------------------------------------

TEST_F(SettingsMenu, SaveNamesTheCopyAndTheCopyNamesItsFolder) {
    struct Case {
        std::string typed, written;
    };
    for (const Case& c : {Case{"mysettings", "mysettings.ini"}, Case{"a.txt", "a.txt.ini"},
                          Case{"A.INI", "A.INI"}, Case{"b.Ini", "b.Ini"}}) {
        dialogs_.files.push_back({c.typed, saved_});
        choose("save_set");
        const std::string target = saved_ + c.written;
        ASSERT_TRUE(fs::exists(target)) << c.typed;
        EXPECT_EQ(read_file(target), settings_bytes()) << c.typed << ": a byte copy";
        EXPECT_EQ(settingfolder(target), saved_);
        EXPECT_TRUE(log_.contains("copy \"" + h.file_ini + "\"  \"" + target + "\"")) << c.typed;
        EXPECT_EQ(with_ini_extension(c.typed), c.written);
    }
    const auto asked = dialogs_.of_kind("save");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].title, "Save settings (create a .ini file)");
    EXPECT_EQ(asked[0].lines[0], saved_ + "*.ini");
    EXPECT_EQ(error_boxes(), 0u);
}

TEST_F(SettingsMenu, SaveOffersTheRememberedFolderWithItsSeparatorAndForgetsNothingOnCancel) {
    write_file(h.file_ini, "[gamut]\npltype = 4\n");
    const std::string before = settings_bytes();
    choose("save_set");  // the chooser is cancelled
    EXPECT_TRUE(log_.contains(kNoFile));
    EXPECT_EQ(dialogs_.of_kind("save").at(0).lines[0], "settings/*.ini") << "the default folder";
    EXPECT_EQ(settings_bytes(), before);

    // A chosen folder that does not exist yet is made.
    const std::string fresh = (dir_ / "new folder").string() + "/";
    dialogs_.files.push_back({"x", fresh});
    choose("save_set");
    EXPECT_TRUE(fs::exists(fresh + "x.ini"));
    EXPECT_EQ(settingfolder(h.file_ini), fresh);
}

TEST_F(SettingsMenu, SaveFailuresShowAnErrorBoxAndWriteNoSettings) {
    write_file(dir_ / "blocker", "a file where a folder should be");
    const std::string before = settings_bytes();
    dialogs_.files.push_back({"x.ini", (dir_ / "blocker" / "sub").string() + "/"});
    choose("save_set");
    EXPECT_EQ(error_boxes(), 1u) << "the folder cannot be made";
    EXPECT_EQ(settings_bytes(), before) << "no settings write";

    // The copy fails: a folder stands where the copy should go.
    fs::create_directories(saved_ + "taken.ini");
    dialogs_.files.push_back({"taken.ini", saved_});
    choose("save_set");
    EXPECT_EQ(error_boxes(), 2u);
    EXPECT_TRUE(dialogs_.showed("Settings not copied"));
    EXPECT_TRUE(fs::is_directory(saved_ + "taken.ini"));
    EXPECT_FALSE(log_.contains("copy \"")) << "no copy reported as made";
}

// ---- loading -------------------------------------------------------------------------------

TEST_F(SettingsMenu, LoadReplacesTheSettingsFileAndTheWindowRunsOnIt) {
    RecordingEngine engine;
    const std::string old_ini = saved_ + "old.ini";
    const std::string loaded =
        "; kept as it is\n[gamut]\npltype = 5\nblackpt = 1\ntransparency = 0.25\nfontsize = 12\n"
        "fullname_4 = " + kCmykFile + "\nprofile_4 = 7\ncmyk = 0 0 0 1\n"
        "[settings]\nsettingfolder = /elsewhere/\n[recent]\nlast_01 = /x.icc\n";
    write_file(old_ini, loaded);
    // What the settings file must hold: the chosen file with its folder remembered.
    const std::string expected_file = (dir_ / "expected.ini").string();
    write_file(expected_file, loaded);
    ini_write(expected_file, {{"settings", "", "settingfolder", saved_}}, "plain");

    h.fullname(1) = "*Lab";
    h.cmyk(1) = 1;
    dialogs_.files.push_back({"old.ini", saved_});
    choose("retrieve_set");

    EXPECT_EQ(settings_bytes(), read_file(expected_file));
    EXPECT_TRUE(log_.contains("copy  \"" + old_ini + "\"  \"" + h.file_ini + "\""));
    const auto asked = dialogs_.of_kind("open");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Load settings (select .ini file)");
    EXPECT_EQ(asked[0].lines[0], saved_ + "*.ini");

    // The record and the controls hold the loaded values; the profile of box 4 is replayed,
    // box 1, which the loaded file leaves empty, is empty again.
    EXPECT_EQ(h.pltype, 5);
    EXPECT_EQ(h["popupmenu_pltype"].value(), 5);
    EXPECT_EQ(h.bpc, 1);
    EXPECT_EQ(h["popupmenu_bpc"].value(), 1);
    EXPECT_DOUBLE_EQ(h["slider_transp"].value(), 0.75);
    EXPECT_EQ(h.dfz, 12);
    EXPECT_EQ(default_text_font_size(), 12);
    EXPECT_EQ(h.fullname(4), kCmykFile);
    EXPECT_EQ(h.cmyk.v, (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_EQ(h.fullname(1), "");
    EXPECT_EQ(h["popupmenu_P4"].value(), kLastFile);
    EXPECT_EQ(h["popupmenu_P4"].strings()[6], "default_cmyk.icc");

    // A later choice writes its keys from the loaded values, not from the old ones.
    Control pop = h["popupmenu_P2"];
    pop.set_value(2);  // "*sRGB"
    h = popupmenu_P2_Callback(pop, {}, h);
    EXPECT_EQ(cmyk_key(), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(key("pltype"), "5");
    EXPECT_EQ(key("fontsize"), "12");
}

TEST_F(SettingsMenu, LoadRefusesWhatIsNotAnIniFile) {
    const std::string before = settings_bytes();
    struct Case {
        std::string name, ext;
    };
    for (const Case& c : {Case{"x.txt", "txt"}, Case{"noext", ""}}) {
        write_file(saved_ + c.name, "[gamut]\npltype = 9\n");
        dialogs_.files.push_back({c.name, saved_});
        choose("retrieve_set");
        const ShownDialog box = dialogs_.of_kind("message").back();
        EXPECT_EQ(box.lines, std::vector<std::string>{"WARNING: .ini file required. You selected " + c.ext});
        EXPECT_EQ(box.title, "Unknown file format: " + c.ext);
        EXPECT_EQ(box.icon, MsgIcon::Warn);
        EXPECT_EQ(settings_bytes(), before) << c.name;
        EXPECT_EQ(h.pltype, 0) << "nothing reloaded";
    }
    choose("retrieve_set");  // cancelled
    EXPECT_TRUE(log_.contains(kNoFile));
    EXPECT_EQ(settings_bytes(), before);
}

TEST_F(SettingsMenu, LoadFailuresLeaveTheSettingsAndTheWindowAsTheyWere) {
    const std::string before = settings_bytes();

    // A file the settings library cannot read never takes the settings file's place.
    write_file(saved_ + "broken.ini", "[gamut]\nthis line is no key line\n");
    dialogs_.files.push_back({"broken.ini", saved_});
    choose("retrieve_set");
    EXPECT_EQ(error_boxes(), 1u);
    EXPECT_EQ(settings_bytes(), before);

    // The remembered folder cannot be made: no chooser, no write.
    write_file(dir_ / "blocker", "x");
    ini_write(h.file_ini, {{"settings", "", "settingfolder", (dir_ / "blocker/sub/").string()}});
    const std::string pointed = settings_bytes();
    choose("retrieve_set");
    EXPECT_TRUE(dialogs_.showed("No saved settings in folder '" + (dir_ / "blocker/sub/").string() + "'"));
    EXPECT_EQ(error_boxes(), 2u);
    EXPECT_EQ(dialogs_.of_kind("open").size(), 1u) << "only the first load opened a chooser";
    EXPECT_EQ(settings_bytes(), pointed);

    // The copy fails (the settings folder is gone): no settings write follows.
    write_file(saved_ + "good.ini", "[gamut]\npltype = 9\n[settings]\nsettingfolder = " + saved_ + "\n");
    const std::string gone = (dir_ / "gone" / "chromaweave.ini").string();
    dialogs_.files.push_back({"good.ini", saved_});
    EXPECT_FALSE(readsettings(gone, saved_));
    EXPECT_EQ(error_boxes(), 3u);
    EXPECT_FALSE(fs::exists(gone));
}

// Files whose damage lies behind the key the menu reads itself: the whole file is read as the
// start reads it, so none of them replaces the settings, which the next start still reads.
TEST_F(SettingsMenu, LoadRefusesAFileDamagedAnywhereWithTheStartsMessage) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"in section gamut, which the start reads",
         "[settings]\nsettingfolder = /x/\n[gamut]\npltype = 5\nthis line is no key line\n"},
        {"between the folder and section gamut",
         "[settings]\nsettingfolder = /x/\n[recent]\n[broken\n[gamut]\npltype = 5\n"},
        {"behind section gamut, where only later reads go",
         "[gamut]\npltype = 5\n[settings]\nsettingfolder = /x/\n[recent]\nno key line\n"},
    };
    const std::string before = settings_bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = saved_ + "damaged.ini";
        write_file(chosen, c.text);
        dialogs_.files.push_back({"damaged.ini", saved_});
        const size_t boxes_before = dialogs_.of_kind("wait").size();
        choose("retrieve_set");
        const auto boxes = dialogs_.of_kind("wait");
        ASSERT_EQ(boxes.size(), boxes_before + 1);
        EXPECT_EQ(boxes.back().title, "Bad data in damaged.ini");
        EXPECT_EQ(boxes.back().lines, read_failure_message(chosen)) << "naming the chosen file";
        EXPECT_EQ(boxes.back().icon, MsgIcon::Error);
        EXPECT_TRUE(log_.contains("There is a corrupted line in damaged.ini. Full path:"));
        EXPECT_EQ(settings_bytes(), before) << "the settings are left as they were";
        EXPECT_EQ(h.pltype, 0) << "nothing reloaded";
        MainWindowState next;
        next.file_ini = h.file_ini;
        EXPECT_TRUE(read_gamut_keys(next, {"/", 10})) << "the next start reads the settings";
    }
}

// Load settings of a file of another name says what is wrong with that file, by its name:
// the Part's text for a corrupted line, else too large or not text. All said "There is a
// corrupted line in chromaweave.ini".
TEST_F(SettingsMenu, LoadSaysWhatIsWrongWithTheFileItRead) {
    const struct {
        const char* name;
        std::string content;
        std::string title;
        std::vector<std::string> lines;  // with "<full path>" for the chosen file's path
    } cases[] = {
        {"mine.ini", "[gamut]\npltype = 5\nno key line\n", "Bad data in mine.ini",
         {"There is a corrupted line in mine.ini. Full path:", "<full path>",
          "Each line must have the format [section] or variable = value",
          "Please open mine.ini in an editor and change or remove the offending line."}},
        {"large.ini", "[gamut]\npltype = 5\n; " + std::string(size_t{17} << 20, 'x') + "\n", "Cannot read large.ini",
         {"large.ini cannot be read. Full path:", "<full path>",
          "It holds 17 MB, more than the 16 MB a settings file may hold."}},
        {"utf16.ini", std::string("[\0g\0a\0m\0u\0t\0]\0\n\0", 16), "Bad data in utf16.ini",
         {"utf16.ini is not a text file. Full path:", "<full path>", "It holds NUL bytes, which no line of text holds.",
          "Each line must have the format [section] or variable = value"}},
    };
    const std::string before = settings_bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(saved_ + c.name, c.content);
        dialogs_.files.push_back({c.name, saved_});
        const size_t boxes_before = dialogs_.of_kind("wait").size();
        choose("retrieve_set");
        const auto boxes = dialogs_.of_kind("wait");
        ASSERT_EQ(boxes.size(), boxes_before + 1);
        std::vector<std::string> want = c.lines;
        want[1] = saved_ + c.name;
        EXPECT_EQ(boxes.back().title, c.title);
        EXPECT_EQ(boxes.back().lines, want);
        EXPECT_EQ(settings_bytes(), before) << "the settings are left as they were";
    }
}

// A file is loaded whenever the start could read it as its settings: the last line needs no
// line end, and a key it lacks takes its default. Cut at a line end, a saved copy is such a
// file with fewer keys; cut inside a line, it is refused where that line is corrupted, with
// the start's message naming it (a key line cut inside its value is still a key line).
TEST_F(SettingsMenu, LoadTakesEveryFileTheStartReads) {
    const std::string whole = "[gamut]\nsave_dir = /home/user/Results/\npltype = 4\nblackpt = 2\n"
                              "[settings]\nsettingfolder = /home/user/old/\n[recent]\n"
                              "last_01 = /usr/share/color/icc/sRGB.icc\n";
    auto after = [&](const std::string& text) { return whole.find(text) + text.size(); };
    const struct {
        const char* what;
        size_t cut;
        bool loaded;
        int pltype, bpc;  // after loading (1 and 4 are the defaults)
    } cases[] = {
        {"whole", whole.size(), true, 4, 2},
        {"without its final line end", whole.size() - 1, true, 4, 2},
        {"at the line end after [gamut]", after("[gamut]\n"), true, 1, 4},
        {"at the line end after pltype", after("pltype = 4\n"), true, 4, 4},
        {"at the line end before settingfolder", after("[settings]\n"), true, 4, 2},
        {"at the line end after settingfolder", after("old/\n"), true, 4, 2},
        {"after pltype's line without its line end", after("pltype = 4"), true, 4, 4},
        {"inside a value", after("save_dir = /home/us"), true, 1, 4},
        {"right after a key's =", after("pltype ="), true, 1, 4},
        {"inside [gamut]", 4, false, 0, 0},
        {"inside a key name", after("pltyp"), false, 0, 0},
        {"inside [settings]", after("[sett"), false, 0, 0},
        {"inside the key last_01", after("last_"), false, 0, 0},
    };
    const std::string cut_file = saved_ + "cut.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(h.file_ini, "[gamut]\npltype = 7\n[settings]\nsettingfolder = " + saved_ + "\n");
        h.pltype = 0;
        const std::string before = settings_bytes();
        const std::string content = whole.substr(0, c.cut);
        write_file(cut_file, content);
        dialogs_.files.push_back({"cut.ini", saved_});
        const size_t boxes = error_boxes();
        choose("retrieve_set");
        if (c.loaded) {
            EXPECT_EQ(error_boxes(), boxes);
            EXPECT_EQ(h.pltype, c.pltype);
            EXPECT_EQ(h.bpc, c.bpc);
            // The file in place is the one loaded, with its folder remembered and the text size
            // the window now has.
            write_file(dir_ / "expected.ini", content);
            ini_write((dir_ / "expected.ini").string(), {{"settings", "", "settingfolder", saved_}}, "plain");
            ini_write((dir_ / "expected.ini").string(), {{"gamut", "", "fontsize", ini_number(10)}}, "plain");
            EXPECT_EQ(settings_bytes(), read_file(dir_ / "expected.ini"));
        } else {
            ASSERT_EQ(error_boxes(), boxes + 1);
            const ShownDialog box = dialogs_.of_kind("wait").back();
            EXPECT_EQ(box.title, "Bad data in cut.ini");
            EXPECT_EQ(box.lines.at(0), "There is a corrupted line in cut.ini. Full path:");
            EXPECT_EQ(settings_bytes(), before);
            EXPECT_EQ(h.pltype, 0) << "nothing reloaded";
        }
    }
}

// A plain copy of the settings, never saved through the menu, names no folder of its own.
TEST_F(SettingsMenu, LoadTakesACopyWithoutItsFolderKey) {
    write_file(saved_ + "plain.ini", "[gamut]\npltype = 3\nfontsize = 12\n[recent]\nlast_01 = /x.icc\n");
    dialogs_.files.push_back({"plain.ini", saved_});
    choose("retrieve_set");
    EXPECT_EQ(error_boxes(), 0u);
    EXPECT_EQ(h.pltype, 3);
    EXPECT_EQ(h.dfz, 12);
    EXPECT_EQ(settingfolder(h.file_ini), saved_);
    EXPECT_EQ(text_of(ini_read(h.file_ini, {{"recent", "", "last_01", "", std::string()}}).values[0]), "/x.icc");
}

TEST_F(SettingsMenu, LoadIntoAMissingFolderMakesItAfterANotice) {
    ini_write(h.file_ini, {{"settings", "", "settingfolder", ""}});  // the default then
    choose("retrieve_set");
    EXPECT_TRUE(fs::is_directory(dir_ / "settings"));
    const auto notice = dialogs_.of_kind("timed");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].lines[0], "No saved settings in folder 'settings/'");
    EXPECT_EQ(notice[0].title, "");
    EXPECT_EQ(notice[0].seconds, 1);
    EXPECT_EQ(dialogs_.of_kind("open").at(0).lines[0], "settings/*.ini");
}

// ---- viewing and resetting -----------------------------------------------------------------

TEST_F(SettingsMenu, ViewOpensTheSettingsFileInTheDesktopsEditor) {
    std::vector<std::string> opened;
    bool works = true;
    const DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return works;
    });
    choose("view_set");
    EXPECT_EQ(opened, std::vector<std::string>{h.file_ini});
    EXPECT_EQ(error_boxes(), 0u);
    works = false;
    choose("view_set");
    EXPECT_EQ(error_boxes(), 1u);
    set_desktop_opener(previous);
}

// With the desktop's opener present but no editor behind it (its exit status 3), View settings
// says so and names the file, as a missing opener does.
TEST_F(SettingsMenu, ViewWithAnOpenerThatFailsNamesTheFile) {
    for (const int status : {3, -1}) {
        SCOPED_TRACE(status);
        FakeDesktopOpener opener(status);
        dialogs_.shown.clear();
        choose("view_set");
        ASSERT_TRUE(FakeDesktopOpener::serve_until([&] { return error_boxes() == 1; }));
        const ShownDialog box = dialogs_.of_kind("wait").at(0);
        EXPECT_EQ(box.title, "Settings not shown");
        ASSERT_EQ(box.lines.size(), 3u);
        EXPECT_EQ(box.lines[0], "No text editor opened the settings file");
        EXPECT_EQ(box.lines[1], h.file_ini);
        if (status > 0) {
            EXPECT_EQ(opener.opened(), std::vector<std::string>{desktop_address(h.file_ini)});
        }
    }
}

TEST_F(SettingsMenu, ResetFromTheMenuRunsTheWindowOnTheDefaults) {
    RecordingEngine engine;
    write_file(h.file_ini, "[gamut]\npltype = 4\nfullname_4 = " + kCmykFile +
                               "\nprofile_4 = 7\ncmyk = 0 0 0 1\n");
    h.pltype = to_int(PlotType::AbGamutMapHslL);
    h["popupmenu_pltype"].set_value(to_int(PlotType::AbGamutMapHslL));
    h.fullname(4) = kCmykFile;
    h.iccname(4) = "default_cmyk.icc";
    show_last_file(h, 4);
    h["popupmenu_P4"].set_value(kLastFile);
    h.cmyk(4) = 1;
    h.outarg4 = ColorArray(2, 2, 4);
    set_default_text_font_size(12);

    dialogs_.answers = {"No"};
    const std::string before = settings_bytes();
    choose("Reset_defaults");
    EXPECT_EQ(settings_bytes(), before);
    EXPECT_EQ(h.pltype, 4) << "nothing reloaded";

    dialogs_.answers = {"Yes"};
    choose("Reset_defaults");
    const IniContents all = ini_readall(h.file_ini);
    ASSERT_EQ(all.keys.size(), 1u);
    EXPECT_EQ(all.keys[0].key, "fontsize");
    EXPECT_EQ(text_of(all.keys[0].value), "12");
    EXPECT_EQ(h.pltype, 1);
    EXPECT_EQ(h["popupmenu_pltype"].value(), 1);
    EXPECT_EQ(h.fullname(4), "");
    EXPECT_TRUE(h.outarg4->empty());
    EXPECT_EQ(h["popupmenu_P4"].value(), 1);
    EXPECT_EQ(h["popupmenu_P4"].strings()[6], "(no profile file chosen yet)");
    EXPECT_EQ(h.dfz, 12);

    // A later choice writes the reset values, not the old ones.
    Control pop = h["popupmenu_P1"];
    pop.set_value(2);
    h = popupmenu_P1_Callback(pop, {}, h);
    EXPECT_EQ(cmyk_key(), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(has_key("pltype"));
}

// ---- 3-D views -----------------------------------------------------------------------------

class SavedViews : public SettingsMenu {
protected:
    void SetUp() override {
        SettingsMenu::SetUp();
        h.plt3d = 1;
        ax_ = axes_of(h["axes1"]);
        ASSERT_TRUE(ax_);
    }
    void set_axes_view(double az, double el, double va, std::vector<double> ta) {
        gfx::view(ax_, az, el);
        gfx::set(ax_, {{"CameraViewAngle", va}, {"CameraTarget", ta}});
    }
    void expect_axes_view(double az, double el, double va, std::vector<double> ta) {
        const auto azel = gfx::view(ax_);
        EXPECT_NEAR(azel[0], az, 1e-6);
        EXPECT_NEAR(azel[1], el, 1e-6);
        EXPECT_NEAR(gfx::get_number(ax_, "CameraViewAngle"), va, 1e-6);
        const std::vector<double> t = gfx::get_vector(ax_, "CameraTarget");
        ASSERT_EQ(t.size(), 3u);
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(t[k], ta[k], 1e-6);
    }
    gfx::Handle ax_;
};

TEST_F(SavedViews, SaveAndRetrieveTheMainPlotsView) {
    set_axes_view(45, 30, 8.5, {1, 2, 3});
    // Another axes is current: the view is still the main plot's.
    gfx::make_current(axes_of(h["axes_logo"]));
    dialogs_.files.push_back({"view", saved_});
    choose("save_3DV");
    const std::string file = saved_ + "view.ini";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(read_file(file),
              "[3DV]\nazim = 45\ncamta = 1              2              3\ncamva = 8.5\nelev = 30\n");
    EXPECT_TRUE(log_.contains("3D view stored on " + file));
    EXPECT_EQ(dialogs_.of_kind("save").at(0).title, "Save 3D view (create a .ini file)");

    set_axes_view(-100, 5, 20, {0, 0, 0});
    h.azim = -31;
    dialogs_.files.push_back({"view.ini", saved_});
    choose("retrieve_3DV");
    expect_axes_view(45, 30, 8.5, {1, 2, 3});
    EXPECT_EQ(h.azim, -31) << "the record's own view stays";
    EXPECT_EQ(dialogs_.of_kind("open").at(0).title, "Retrieve 3D View (select .ini file)");
    EXPECT_EQ(settingfolder(h.file_ini), saved_);

    // A view written into a saved settings file leaves its other lines as they were.
    write_file(saved_ + "both.ini", "; note\n[gamut]\npltype = 3\n");
    dialogs_.files.push_back({"both.ini", saved_});
    choose("save_3DV");
    EXPECT_EQ(read_file(saved_ + "both.ini").rfind("; note\n[gamut]\npltype = 3\n[3DV]\n", 0), 0u);
}

// A view keeps its fractions of a degree through the file: the numbers are written with six
// significant digits and read back as written.
TEST_F(SavedViews, FractionsOfADegreeSurviveTheFile) {
    set_axes_view(-44.8, 24.4, 9.86572, {-10.5, -5, 50});
    dialogs_.files.push_back({"turned", saved_});
    choose("save_3DV");
    EXPECT_EQ(read_file(saved_ + "turned.ini"),
              "[3DV]\nazim = -44.8\ncamta = -10.5             -5             50\ncamva = 9.86572\n"
              "elev = 24.4\n");
    set_axes_view(-30, 20, 10, {0, 0, 0});
    dialogs_.files.push_back({"turned.ini", saved_});
    choose("retrieve_3DV");
    expect_axes_view(-44.8, 24.4, 9.86572, {-10.5, -5, 50});
}

TEST_F(SavedViews, RetrievedViewsAreCheckedValueByValue) {
    write_file(saved_ + "none.ini", "[gamut]\npltype = 3\n");
    dialogs_.files.push_back({"none.ini", saved_});
    choose("retrieve_3DV");
    expect_axes_view(-30, 20, 10.3396, {-10, -5, 50});

    write_file(saved_ + "bad.ini",
               "[3DV]\nazim = 12\nelev = NaN\ncamva = -4\ncamta = 1 2\n");
    set_axes_view(0, 0, 5, {0, 0, 0});
    dialogs_.files.push_back({"bad.ini", saved_});
    choose("retrieve_3DV");
    expect_axes_view(12, 20, 10.3396, {-10, -5, 50});
    EXPECT_TRUE(log_.contains("elev = 'NaN'"));
    EXPECT_TRUE(log_.contains("camva = '-4'"));
    EXPECT_TRUE(log_.contains("camta = '1 2'"));

    // A file the settings library cannot read: an error box, the view as it was.
    write_file(saved_ + "broken.ini", "[3DV]\nazim 12\n");
    dialogs_.files.push_back({"broken.ini", saved_});
    choose("retrieve_3DV");
    EXPECT_EQ(error_boxes(), 1u);
    expect_axes_view(12, 20, 10.3396, {-10, -5, 50});

    struct Case {
        std::string camva, camta;
        bool va_ok, ta_ok;
    };
    for (const Case& c : {Case{"7", "1 2 3", true, true}, Case{"inf", "1, 2, 3", false, true},
                          Case{"1e400", "1 2 3 4", false, false}, Case{"0", "a b c", false, false},
                          Case{"", "1;2", false, false}, Case{"7", "1;2;3", true, true}}) {
        const View3D v = parse_view("1", "2", c.camva, c.camta);
        EXPECT_EQ(v.camva, c.va_ok ? 7 : 10.3396) << c.camva;
        EXPECT_EQ(v.camta, c.ta_ok ? (std::array<double, 3>{1, 2, 3})
                                   : (std::array<double, 3>{-10, -5, 50}))
            << c.camta;
    }
}

TEST_F(SavedViews, NeedA3DPlotAndAnIniFile) {
    h.plt3d = 0;
    for (const char* item : {"save_3DV", "retrieve_3DV"}) {
        dialogs_.shown.clear();
        choose(item);
        const auto box = dialogs_.of_kind("timed");
        ASSERT_EQ(box.size(), 1u) << item;
        EXPECT_EQ(box[0].lines[0], "A 3D plot must be displayed");
        EXPECT_EQ(box[0].title, "Chromaweave warning");
        EXPECT_EQ(box[0].seconds, 1);
        EXPECT_TRUE(dialogs_.of_kind("open").empty() && dialogs_.of_kind("save").empty());
    }
    h.plt3d = 1;
    set_axes_view(10, 10, 5, {0, 0, 0});
    write_file(saved_ + "v.txt", "[3DV]\nazim = 50\n");
    const std::string before = settings_bytes();
    dialogs_.files.push_back({"v.txt", saved_});
    choose("retrieve_3DV");
    EXPECT_TRUE(dialogs_.showed("Unknown file format: txt"));
    expect_axes_view(10, 10, 5, {0, 0, 0});
    EXPECT_EQ(settings_bytes(), before);

    // A folder that cannot be made: an error box, no settings write, no view file.
    write_file(dir_ / "blocker", "x");
    dialogs_.files.push_back({"v", (dir_ / "blocker/sub/").string()});
    choose("save_3DV");
    EXPECT_EQ(error_boxes(), 1u);
    EXPECT_EQ(settings_bytes(), before);
}

}  // namespace
}  // namespace cw::test
