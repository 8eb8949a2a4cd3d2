// The raw-conversion options dialog, opened offscreen from its layout and worked by script:
// its opening state, the command-line preview, the groups it enables, and the answers of its
// buttons, keys and close box.
#include <QLineEdit>

#include <filesystem>

#include "image_input/dcraw_params.h"
#include "image_input/raw_convert.h"
#include "platform/graphics/widget/capture.h"
#include "platform/shell/desktop.h"
#include "platform/ui/root.h"
#include "settings/inifile.h"
#include "tests/image_input/raw_fixtures.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultPreview =
    "Command line:   dcrawMS.exe   -w    -o 1   -T  -b 0.99    [filename]";

std::string preview(Window w) { return w["text_options"].string(); }
RawConverterSettings stored(Window w) { return guidata<DcrawParamsHandles>(w).dcraw; }
bool on(Window w, const std::string& tag) { return w[tag].value() == 1; }
bool enabled(Window w, const std::string& tag) { return w[tag].enable() == "on"; }

class DcrawParams : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        callbacks(kDcrawParamsWindow) = CallbackTable(kDcrawParamsWindow);
    }

    // Opens the dialog on `d`, runs `script` inside its wait, and returns its answer.
    DcrawParamsResult run(const RawConverterSettings& d, std::function<void(Window)> script) {
        soon([script = std::move(script)] {
            Window w = find_window(kDcrawParamsWindow);
            ASSERT_TRUE(w);
            EXPECT_TRUE(waiting(w));
            script(w);
        });
        DcrawParamsResult r = dcraw_params(d);
        EXPECT_FALSE(find_window(kDcrawParamsWindow)) << "the output step deletes the window";
        flush_deletes();
        return r;
    }
};

const char* const kFullGroup[] = {"text_WB", "radiobutton_CWB", "radiobutton_AWB", "radiobutton_NWB",
                                  "text_CS", "popupmenu_CS", "radio_24b", "radio_48b_lin", "radio_48b",
                                  "text_qual", "popupmenu_qual", "text_dmoz"};

TEST_F(DcrawParams, OpensWithTheDefaultsAndTheirCommandLine) {
    set_default_text_font_size(10);
    const RawConverterSettings defaults;
    const DcrawParamsResult r = run(defaults, [](Window w) {
        EXPECT_EQ(w.tag(), "figure1");
        EXPECT_EQ(w.window_style(), "modal");
        EXPECT_EQ(preview(w), kDefaultPreview);
        for (const char* tag : {"radiobutton_CWB", "radio_24b", "check_whitelvl"}) EXPECT_TRUE(on(w, tag)) << tag;
        for (const char* tag : {"radiobutton_AWB", "radiobutton_NWB", "radio_48b_lin", "radio_48b", "checkbox_del",
                                "checkbox_ppm", "checkbox_verbose", "radiobutton_PNG", "radiobutton_JPG"})
            EXPECT_FALSE(on(w, tag)) << tag;
        EXPECT_EQ(w["popupmenu_CS"].value(), 2);
        EXPECT_EQ(w["popup_gamma"].value(), 1);
        EXPECT_EQ(w["popupmenu_qual"].value(), 1);
        EXPECT_EQ(w["popup_processing"].value(), 1);
        EXPECT_EQ(w["popup_dcremu"].value(), 3);
        for (const char* tag : kFullGroup) EXPECT_TRUE(enabled(w, tag)) << tag;
        for (const char* tag : {"radiobutton_PNG", "radiobutton_JPG", "text_save"})
            EXPECT_FALSE(enabled(w, tag)) << tag << ": no copy while the file is kept";
        EXPECT_TRUE(enabled(w, "checkbox_del"));
        // Text sizes around the default text size (TextSizesFollowTheDefaultTextSize has them all).
        EXPECT_EQ(w["rawtitle"].font_size(), 12);
        EXPECT_EQ(w["pushbutton_cont"].font_size(), 12);
        EXPECT_EQ(w["text_program"].font_size(), 11);
        EXPECT_EQ(w["popup_dcremu"].font_size(), 10);
        EXPECT_EQ(w["text_options"].font_size(), 9);
        EXPECT_EQ(w["popupmenu_qual"].font_size(), 8);
        EXPECT_EQ(w["pushbutton_downloads"].font_size(), 8);
        // The popups' entries follow the record's meanings.
        EXPECT_EQ(w["popup_processing"].strings().size(), 3u);
        EXPECT_EQ(w["popup_dcremu"].strings().size(), 3u);
        EXPECT_EQ(w["popup_gamma"].strings().size(), 5u);
        EXPECT_EQ(w["popupmenu_CS"].strings().at(1).substr(0, 2), "1:");
        EXPECT_EQ(w["popupmenu_qual"].strings().at(3).substr(0, 2), "2:");
        // The record stored on the window has its fragments derived.
        EXPECT_EQ(stored(w).allopts.size(), 27u);
        click(w["pushbutton_cont"]);
    });
    EXPECT_EQ(r.answer, "Convert");
    EXPECT_EQ(r.dcraw.wb, " -w ");
    EXPECT_EQ(r.dcraw.csps, " -o 1 ");
}

TEST_F(DcrawParams, EveryControlOpensInTheStoredState) {
    struct Case {
        const char* what;
        std::function<void(RawConverterSettings&)> settings;
        std::function<void(Window)> check;
        std::string save_back;  // the copy format the record comes back with
    };
    const Case cases[] = {
        {"raw data: the full-conversion group is off, the switch is -D",
         [](RawConverterSettings& d) { d.rawconv = 2; },
         [](Window w) {
             for (const char* tag : kFullGroup) EXPECT_FALSE(enabled(w, tag)) << tag;
             EXPECT_TRUE(enabled(w, "popup_processing"));
             EXPECT_EQ(stored(w).csps, " -D ");
             EXPECT_EQ(preview(w), "Command line:   dcrawMS.exe   -D  -T  -b 0.99   -o 0    [filename]");
         },
         " "},
        {"raw data at 16 bits", [](RawConverterSettings& d) { d.rawconv = 3; },
         [](Window w) { EXPECT_EQ(stored(w).csps, " -D -6 "); }, " "},
        {"automatic white balance", [](RawConverterSettings& d) { d.wb = " -a "; },
         [](Window w) {
             EXPECT_TRUE(on(w, "radiobutton_AWB"));
             EXPECT_FALSE(on(w, "radiobutton_CWB"));
             EXPECT_NE(preview(w).find(" -a "), std::string::npos);
         },
         " "},
        {"no white balance, as the settings file gives it back", [](RawConverterSettings& d) { d.wb = ""; },
         [](Window w) { EXPECT_TRUE(on(w, "radiobutton_NWB")); }, " "},
        {"16 bits linear", [](RawConverterSettings& d) { d.bdep = " -4 "; },
         [](Window w) {
             EXPECT_TRUE(on(w, "radio_48b_lin"));
             EXPECT_FALSE(on(w, "radio_24b"));
         },
         " "},
        {"delete and a PNG copy",
         [](RawConverterSettings& d) {
             d.delfile = 1;
             d.save = "png";
         },
         [](Window w) {
             EXPECT_TRUE(on(w, "checkbox_del"));
             EXPECT_TRUE(on(w, "radiobutton_PNG"));
             for (const char* tag : {"radiobutton_PNG", "radiobutton_JPG", "text_save"})
                 EXPECT_TRUE(enabled(w, tag)) << tag;
         },
         "png"},
        {"a JPEG copy at 16 bits becomes a PNG copy, which holds them",
         [](RawConverterSettings& d) {
             d.delfile = 1;
             d.save = "jpg";
             d.bdep = " -6 ";
         },
         [](Window w) {
             EXPECT_TRUE(on(w, "radio_48b"));
             EXPECT_FALSE(on(w, "radiobutton_JPG"));
             EXPECT_FALSE(enabled(w, "radiobutton_JPG"));
             EXPECT_TRUE(enabled(w, "radiobutton_PNG"));
             EXPECT_TRUE(on(w, "radiobutton_PNG"));
         },
         "png"},
        {"the delete box cannot be used", [](RawConverterSettings& d) { d.del = 0; },
         [](Window w) {
             EXPECT_FALSE(enabled(w, "checkbox_del"));
             EXPECT_FALSE(enabled(w, "radiobutton_PNG"));
         },
         " "},
        {"popups from the record",
         [](RawConverterSettings& d) {
             d.colorspace = 4;
             d.csps = " -o 4 ";
             d.dcgamma = 5;
             d.qual = 4;
             d.libraw = 2;
             d.ppm = 1;
             d.whitelvl = 0;
         },
         [](Window w) {
             EXPECT_EQ(w["popupmenu_CS"].value(), 5);
             EXPECT_EQ(w["popup_gamma"].value(), 5);
             EXPECT_EQ(w["popupmenu_qual"].value(), 5);
             EXPECT_EQ(w["popup_dcremu"].value(), 2);
             EXPECT_TRUE(on(w, "checkbox_ppm"));
             EXPECT_FALSE(on(w, "check_whitelvl"));
             EXPECT_EQ(preview(w),
                       "Command line:   dcraw_emu.exe   -w   -q 3  -o 4    -W  -g 2.4 12.92   [filename]");
         },
         " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConverterSettings d;
        c.settings(d);
        const DcrawParamsResult r = run(d, [&c](Window w) {
            c.check(w);
            click(w["pushbutton_cancel"]);
        });
        EXPECT_EQ(r.answer, "Cancel");
        EXPECT_EQ(r.dcraw.save, c.save_back);
    }
}

// The user's ways of ending the dialog after the same edits.
TEST_F(DcrawParams, ButtonsKeysAndTheCloseBox) {
    auto edits = [](Window w) {
        click(w["radiobutton_AWB"]);
        click(w["radio_48b"]);
        choose_entry(w["popupmenu_qual"], 4);
        click(w["checkbox_verbose"]);
        EXPECT_EQ(preview(w), "Command line:   dcrawMS.exe   -a   -q 2  -o 1  -6  -T  -v  -b 0.99    [filename]");
    };
    struct Case {
        const char* what;
        std::function<void(Window)> end;
        std::string answer;
        bool edited;
    };
    const Case cases[] = {
        {"continue button", [](Window w) { click(w["pushbutton_cont"]); }, "Convert", true},
        {"Cancel keeps the edits", [](Window w) { click(w["pushbutton_cancel"]); }, "Cancel", true},
        {"the close box drops them", click_close_box, "Cancel", false},
        {"Escape and Return end nothing",
         [](Window w) {
             press_key(w["edit_title"].widget(), Qt::Key_Escape);
             press_key(w["popupmenu_CS"].widget(), Qt::Key_Return);
             press_key(w.widget(), Qt::Key_Escape);
             press_key(w.widget(), Qt::Key_Return);
             EXPECT_TRUE(waiting(w));
             EXPECT_TRUE(w.widget()->isVisible());
             soon([w] { click(w["pushbutton_cont"]); });
         },
         "Convert", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConverterSettings d;
        d.title = "kept";
        const DcrawParamsResult r = run(d, [&](Window w) {
            edits(w);
            c.end(w);
        });
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.dcraw.wb, c.edited ? " -a " : " -w ");
        EXPECT_EQ(r.dcraw.bdep, c.edited ? " -6 " : " ");
        EXPECT_EQ(r.dcraw.qual, c.edited ? 3 : 0);
        EXPECT_EQ(r.dcraw.verbose, c.edited ? 1 : 0);
        EXPECT_EQ(r.dcraw.title, std::optional<std::string>("kept"));
    }
}

TEST_F(DcrawParams, TheCopyFormatFollowsTheDeleteBoxAndTheDepth) {
    const DcrawParamsResult r = run(RawConverterSettings{}, [](Window w) {
        click(w["radio_48b"]);
        click(w["checkbox_del"]);
        EXPECT_EQ(stored(w).delfile, 1);
        EXPECT_TRUE(enabled(w, "radiobutton_PNG"));
        EXPECT_TRUE(enabled(w, "text_save"));
        EXPECT_FALSE(enabled(w, "radiobutton_JPG")) << "16 bits: no JPEG";

        click(w["radio_24b"]);
        EXPECT_TRUE(enabled(w, "radiobutton_JPG"));
        click(w["radiobutton_JPG"]);
        EXPECT_TRUE(on(w, "radiobutton_JPG"));
        EXPECT_EQ(stored(w).save, "jpg");

        // A 16-bit choice clears the JPEG choice; the copy is kept as a PNG, which holds 16 bits.
        click(w["radio_48b_lin"]);
        EXPECT_FALSE(on(w, "radiobutton_JPG"));
        EXPECT_FALSE(enabled(w, "radiobutton_JPG"));
        EXPECT_TRUE(on(w, "radiobutton_PNG"));
        EXPECT_EQ(stored(w).save, "png");
        EXPECT_EQ(stored(w).bdep, " -4 ");
        click(w["radio_24b"]);
        click(w["radiobutton_JPG"]);
        click(w["radio_48b"]);
        EXPECT_TRUE(on(w, "radiobutton_PNG"));
        EXPECT_FALSE(on(w, "radiobutton_JPG"));
        EXPECT_EQ(stored(w).save, "png");

        // A second click on the chosen format keeps it chosen, as it stays stored.
        click(w["radiobutton_PNG"]);
        click(w["radiobutton_PNG"]);
        EXPECT_TRUE(on(w, "radiobutton_PNG"));
        EXPECT_EQ(stored(w).save, "png");
        click(w["radio_48b"]);
        EXPECT_EQ(stored(w).save, "png") << "a PNG copy holds 16 bits";

        // Clearing the delete box disables the copy choice but keeps it stored.
        click(w["checkbox_del"]);
        EXPECT_EQ(stored(w).delfile, 0);
        for (const char* tag : {"radiobutton_PNG", "radiobutton_JPG", "text_save"})
            EXPECT_FALSE(enabled(w, tag)) << tag;
        click(w["pushbutton_cont"]);
    });
    EXPECT_EQ(r.dcraw.save, "png");
    EXPECT_EQ(r.dcraw.delfile, 0);
    EXPECT_EQ(r.dcraw.bdep, " -6 ");
}

TEST_F(DcrawParams, RadiosOfAGroupAndThePopupsSetTheirFields) {
    const DcrawParamsResult r = run(RawConverterSettings{}, [](Window w) {
        // Clicking the chosen radio again leaves it chosen.
        click(w["radiobutton_CWB"]);
        EXPECT_TRUE(on(w, "radiobutton_CWB"));
        click(w["radiobutton_NWB"]);
        EXPECT_FALSE(on(w, "radiobutton_CWB"));
        EXPECT_TRUE(on(w, "radiobutton_NWB"));
        EXPECT_EQ(stored(w).wb, " ");

        // Raw data: the group goes off; the colour space is still taken, its switch is not.
        choose_entry(w["popup_processing"], 2);
        EXPECT_FALSE(enabled(w, "popupmenu_CS"));
        choose_entry(w["popupmenu_CS"], 3);
        EXPECT_EQ(stored(w).colorspace, 2);
        EXPECT_EQ(stored(w).csps, " -D ");
        choose_entry(w["popup_processing"], 3);
        EXPECT_EQ(stored(w).csps, " -D -6 ");
        choose_entry(w["popup_processing"], 1);
        EXPECT_EQ(stored(w).csps, " -o 2 ");
        EXPECT_TRUE(enabled(w, "popupmenu_CS"));
        choose_entry(w["popupmenu_CS"], 5);
        EXPECT_EQ(stored(w).csps, " -o 4 ");

        choose_entry(w["popup_gamma"], 4);
        choose_entry(w["popup_dcremu"], 1);
        click(w["checkbox_ppm"]);
        click(w["check_whitelvl"]);
        EXPECT_EQ(preview(w), "Command line:   dcraw.exe      -o 4    -W  -g 2.2 0   [filename]");

        // The title is stored but changes no preview.
        type_into(w["edit_title"], "Test shot");
        EXPECT_EQ(stored(w).title, std::optional<std::string>("Test shot"));
        click(w["pushbutton_cont"]);
    });
    EXPECT_EQ(r.dcraw.colorspace, 4);
    EXPECT_EQ(r.dcraw.dcgamma, 4);
    EXPECT_EQ(r.dcraw.libraw, 1);
    EXPECT_EQ(r.dcraw.ppm, 1);
    EXPECT_EQ(r.dcraw.whitelvl, 0);
    EXPECT_EQ(r.dcraw.rawconv, 1);
    EXPECT_EQ(r.dcraw.title, std::optional<std::string>("Test shot"));
}

TEST_F(DcrawParams, HelpButtonsOpenTheirPagesAndTheDialogStays) {
    std::vector<std::string> opened;
    DesktopOpener before = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    run(RawConverterSettings{}, [](Window w) {
        for (const char* tag : {"pushbutton_help", "pushbutton_dcrawhelp", "pushbutton_manpage",
                                "pushbutton_downloads"})
            click(w[tag]);
        EXPECT_TRUE(waiting(w));
        EXPECT_EQ(preview(w), kDefaultPreview);
        click(w["pushbutton_cancel"]);
    });
    set_desktop_opener(before);
    const DcrawHelpPages p = dcraw_help_pages();
    EXPECT_EQ(opened, (std::vector<std::string>{p.help, p.dcrawhelp, p.manpage, p.downloads}));
    EXPECT_TRUE(fs::is_regular_file(p.help)) << p.help;
    EXPECT_EQ(p.dcrawhelp.substr(0, 8), "https://");
}

TEST_F(DcrawParams, WithoutItsLayoutTheDialogAnswersCancel) {
    set_program_folder(CW_SOURCE_DIR "/tests/platform/");
    RawConverterSettings d;
    d.wb = " -a ";
    const DcrawParamsResult r = dcraw_params(d);
    EXPECT_EQ(r.answer, "Cancel");
    EXPECT_EQ(r.dcraw.wb, " -a ");
    EXPECT_EQ(dialogs_.of_kind("wait").size(), 1u);
}

// Every text fits its control at the text sizes a user can choose (pictures of them are taken
// under a real X server).
TEST_F(DcrawParams, TheLayoutIsReadableAtEightTenAndTwelvePoints) {
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        set_default_text_font_size(dfz);
        RawConverterSettings d;
        d.delfile = 1;
        run(d, [](Window w) {
            EXPECT_EQ(text_problems(w), std::vector<std::string>{});
            for (const std::string& tag : w.tags()) {
                if (w[tag].widget() == w.widget()) continue;
                EXPECT_TRUE(w.widget()->rect().contains(w[tag].widget()->geometry())) << tag;
            }
            click(w["pushbutton_cancel"]);
        });
    }
}

// Every text's size is the default text size plus its own difference, at the three text sizes
// a user can choose; texts that would not fit have wider controls (TheLayoutIsReadable...).
// Pictures: build/artifacts/fonts_raw_dialog_<size>.png.
TEST_F(DcrawParams, TextSizesFollowTheDefaultTextSize) {
    const struct {
        int delta;
        std::vector<std::string> tags;
    } sizes_by_tag[] = {
        {+2, {"rawtitle", "pushbutton_cont"}},
        {+1, {"text_processing", "text_program"}},
        {0,
         {"text_subtitle", "text_dmoz", "text_output", "text_WB", "text_CS", "text_gamma", "text_qual",
          "pushbutton_cancel", "popup_processing", "popup_dcremu"}},
        {-1,
         {"popupmenu_CS", "popup_gamma", "radiobutton_CWB", "radiobutton_AWB", "radiobutton_NWB", "radio_24b",
          "radio_48b_lin", "radio_48b", "radiobutton_PNG", "radiobutton_JPG", "text_save", "checkbox_del",
          "pushbutton_help", "pushbutton_manpage", "text_options"}},
        {-2,
         {"popupmenu_qual", "checkbox_ppm", "checkbox_verbose", "pushbutton_dcrawhelp", "pushbutton_downloads"}},
    };
    const struct {
        int dfz;
        const char* name;
    } text_sizes[] = {{8, "small"}, {10, "normal"}, {12, "large"}};
    for (const auto& size : text_sizes) {
        SCOPED_TRACE(size.dfz);
        set_default_text_font_size(size.dfz);
        RawConverterSettings d;
        d.delfile = 1;
        run(d, [&](Window w) {
            for (const auto& group : sizes_by_tag)
                for (const std::string& tag : group.tags) EXPECT_EQ(w[tag].font_size(), size.dfz + group.delta) << tag;
            // The two the list leaves out go with their neighbours.
            EXPECT_EQ(w["check_whitelvl"].font_size(), w["checkbox_ppm"].font_size());
            EXPECT_EQ(w["edit_title"].font_size(), w["text_options"].font_size());
            char name[64];
            std::snprintf(name, sizeof name, "fonts_raw_dialog_%s.png", size.name);
            EXPECT_TRUE(capture_window(w.widget()).save(QString::fromStdString(artifact_path(name).string())));
            click(w["pushbutton_cancel"]);
        });
    }
}

// The reader opens the real dialog before it converts, stores what the user chose (also on
// Cancel) and converts only on the continue button.
TEST_F(DcrawParams, TheReaderConvertsWithTheChoicesMade) {
    TempDir dir;
    FakeConverter fake(dir / "program");
    fs::create_directory_symlink(CW_SOURCE_DIR "/layouts", fs::path(fake.folder()) / "layouts");
    const std::string ini = (dir / "chromaweave.ini").string();
    write_file(dir / "IMG_0001.CR2", "raw bytes");
    const struct {
        const char* what;
        void (*end)(Window);
        bool converted;
        bool stored;
    } cases[] = {
        {"continue", [](Window w) { click(w["pushbutton_cont"]); }, true, true},
        {"Cancel", [](Window w) { click(w["pushbutton_cancel"]); }, false, true},
        {"close box", click_close_box, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(ini, "[dcraw]\nwb = -a\n");
        fake.clear();
        soon([&c] {
            Window w = find_window(kDcrawParamsWindow);
            ASSERT_TRUE(w);
            EXPECT_TRUE(on(w, "radiobutton_AWB")) << "the stored white balance";
            click(w["radio_48b"]);
            choose_entry(w["popup_dcremu"], 1);
            c.end(w);
        });
        const RawConversion out = convert_raw({.fullname = (dir / "IMG_0001.CR2").string(),
                                               .nomsg = true,
                                               .ask_options = true,
                                               .file_ini = ini},
                                              RawConverterSettings{});
        flush_deletes();
        EXPECT_EQ(out.done, c.converted);
        EXPECT_EQ(fake.ran(), c.converted);
        if (c.converted) {
            const std::vector<std::string> args = fake.args();
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
                      (std::vector<std::string>{"-a", "-o", "1", "-6", "-T", "-b", "0.99"}));
        }
        const RawConverterSettings back = read_dcraw_settings(ini);
        EXPECT_EQ(back.wb, " -a ");
        EXPECT_EQ(back.libraw, c.stored ? 1 : 3);
        EXPECT_EQ(back.bdep, c.stored ? " -6 " : " ");
    }
}

// Cancel keeps every choice but the two that belong to one conversion (the converter's messages
// and the title), which the next dialog opens without; the help says so in its words.
TEST_F(DcrawParams, CancelKeepsTheStoredChoicesAndTheHelpNamesTheTwoItDoesNot) {
    TempDir dir;
    FakeConverter fake(dir / "program");
    fs::create_directory_symlink(CW_SOURCE_DIR "/layouts", fs::path(fake.folder()) / "layouts");
    const std::string ini = (dir / "chromaweave.ini").string();
    write_file(ini, "[gamut]\nmode = 1\n");
    write_file(dir / "a.nef", "raw bytes");
    const RawConvertCall call{.fullname = (dir / "a.nef").string(), .nomsg = true, .ask_options = true,
                              .file_ini = ini};
    std::string verbose_caption, title_caption;
    soon([&] {
        Window w = find_window(kDcrawParamsWindow);
        verbose_caption = w["checkbox_verbose"].string();
        title_caption = w["edit_title"].as<QLineEdit>()->placeholderText().toStdString();
        click(w["radio_48b"]);
        click(w["checkbox_verbose"]);
        type_into(w["edit_title"], "first try");
        ASSERT_TRUE(on(w, "checkbox_verbose"));
        click(w["pushbutton_cancel"]);
    });
    EXPECT_FALSE(convert_raw(call, {}).done);
    flush_deletes();
    soon([] {
        Window w = find_window(kDcrawParamsWindow);
        EXPECT_TRUE(on(w, "radio_48b")) << "a stored choice is kept";
        EXPECT_FALSE(on(w, "checkbox_verbose"));
        EXPECT_EQ(w["edit_title"].string(), "");
        click(w["pushbutton_cancel"]);
    });
    EXPECT_FALSE(convert_raw(call, {}).done);
    flush_deletes();

    // "Converter messages on the console (-v)" and "Title (a note of your own)" as the help
    // names them: the caption, and the title's first word.
    const std::string help = read_file(fs::path(CW_SOURCE_DIR) / "docs" / "camera_raw.html");
    ASSERT_FALSE(verbose_caption.empty());
    EXPECT_NE(help.find("<b>" + verbose_caption + "</b>"), std::string::npos) << verbose_caption;
    const std::string title_word = title_caption.substr(0, title_caption.find(' '));
    EXPECT_NE(help.find("<b>" + title_word + "</b>"), std::string::npos) << title_word;
}

// "No white balance" chosen once opens as chosen the next time, and converts without a switch.
TEST_F(DcrawParams, NoWhiteBalanceIsStillChosenTheNextTime) {
    TempDir dir;
    FakeConverter fake(dir / "program");
    fs::create_directory_symlink(CW_SOURCE_DIR "/layouts", fs::path(fake.folder()) / "layouts");
    const std::string ini = (dir / "chromaweave.ini").string();
    write_file(ini, "[gamut]\nmode = 1\n");
    write_file(dir / "a.nef", "raw bytes");
    const RawConvertCall call{.fullname = (dir / "a.nef").string(), .nomsg = true, .ask_options = true,
                              .file_ini = ini};
    soon([] {
        Window w = find_window(kDcrawParamsWindow);
        click(w["radiobutton_NWB"]);
        click(w["pushbutton_cont"]);
    });
    EXPECT_TRUE(convert_raw(call, {}).done);
    flush_deletes();
    soon([] {
        Window w = find_window(kDcrawParamsWindow);
        EXPECT_TRUE(on(w, "radiobutton_NWB"));
        EXPECT_FALSE(on(w, "radiobutton_CWB"));
        click(w["pushbutton_cont"]);
    });
    EXPECT_TRUE(convert_raw(call, {}).done);
    flush_deletes();
    const std::vector<std::string> args = fake.args();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
              (std::vector<std::string>{"-o", "1", "-T", "-b", "0.99"}));
}

}  // namespace
}  // namespace cw::test
