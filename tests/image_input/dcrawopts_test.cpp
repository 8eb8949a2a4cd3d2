/*
 * Pins down how raw-converter settings become command-line text, then arguments, and how they
 * survive a settings file. The settings go by value through dcrawopts, which fills in the derived
 * fragments and joins them into allopts; the preview text and the argument list are checked
 * against the same switches. The colour-space switch is a separate step, since processing_csps
 * returns it and the caller stores it in csps. Fragments carry their own blanks and a lone blank
 * means no switch, so the expected strings are exact to the space.
 */
#include <gtest/gtest.h>

#include <functional>

#include "image_input/dcraw_params.h"
#include "image_input/dcrawopts.h"
#include "image_input/raw_convert.h"
#include "settings/inifile.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

// One table row: a change to default settings and the six derived strings it must give. Rows are
// filled by position, so the order of the members matters.
struct OptsCase {
    std::string name;
    // Left empty in the defaults row, so it has to be tested before it is called.
    std::function<void(RawConverterSettings&)> edit;
    std::string qlvl, tifout, whitew, gammstr, dcrstr, allopts;
};

TEST(Dcrawopts, FragmentsOfEachSetting) {
    // Written in joining order: wb, gamc, qlvl, csps, bdep, tifout, whitew, gammstr. Each blank
    // piece still takes one character, which is why runs of spaces appear in the expected text.
    const std::string def_all = std::string(" -w ") + " " + " " + " -o 1 " + " " + " -T " +
                                " -b 0.99 " + " ";
    // The quality switch is one less than the setting: qual 3 gives -q 2. Values such as gamma 0
    // and 6 or whitelvl 2 add nothing new and must give the default text.
    const std::vector<OptsCase> cases = {
        {"defaults", {}, " ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe", def_all},
        {"qual 1", [](auto& d) { d.qual = 1; }, " -q 0 ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe",
         " -w   -q 0  -o 1   -T  -b 0.99  "},
        {"qual 3", [](auto& d) { d.qual = 3; }, " -q 2 ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe",
         " -w   -q 2  -o 1   -T  -b 0.99  "},
        {"ppm verbose",
         [](auto& d) {
             // With ppm on, -T gives way to a lone blank and the verbose switch is appended to it,
             // hence the two leading spaces in the expected "  -v ".
             d.ppm = 1;
             d.verbose = 1;
         },
         " ", "  -v ", " -b 0.99 ", " ", "dcrawMS.exe", " -w    -o 1    -v  -b 0.99  "},
        {"tiff verbose", [](auto& d) { d.verbose = 1; }, " ", " -T  -v ", " -b 0.99 ", " ",
         "dcrawMS.exe", " -w    -o 1   -T  -v  -b 0.99  "},
        {"whitelvl 0", [](auto& d) { d.whitelvl = 0; }, " ", " -T ", " -W ", " ", "dcrawMS.exe",
         " -w    -o 1   -T  -W  "},
        {"whitelvl 2", [](auto& d) { d.whitelvl = 2; }, " ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe",
         def_all},
        {"gamma 0", [](auto& d) { d.dcgamma = 0; }, " ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe", def_all},
        {"gamma 2", [](auto& d) { d.dcgamma = 2; }, " ", " -T ", " -b 0.99 ", " -g 1.0 0 ",
         "dcrawMS.exe", " -w    -o 1   -T  -b 0.99  -g 1.0 0 "},
        {"gamma 3", [](auto& d) { d.dcgamma = 3; }, " ", " -T ", " -b 0.99 ", " -g 1.8 0 ",
         "dcrawMS.exe", " -w    -o 1   -T  -b 0.99  -g 1.8 0 "},
        {"gamma 4", [](auto& d) { d.dcgamma = 4; }, " ", " -T ", " -b 0.99 ", " -g 2.2 0 ",
         "dcrawMS.exe", " -w    -o 1   -T  -b 0.99  -g 2.2 0 "},
        {"gamma 5", [](auto& d) { d.dcgamma = 5; }, " ", " -T ", " -b 0.99 ", " -g 2.4 12.92 ",
         "dcrawMS.exe", " -w    -o 1   -T  -b 0.99  -g 2.4 12.92 "},
        {"gamma 6", [](auto& d) { d.dcgamma = 6; }, " ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe", def_all},
        {"libraw 0", [](auto& d) { d.libraw = 0; }, " ", " -T ", " -b 0.99 ", " ", "dcraw.exe", def_all},
        {"libraw 1", [](auto& d) { d.libraw = 1; }, " ", " -T ", " -b 0.99 ", " ", "dcraw.exe", def_all},
        {"libraw 2", [](auto& d) { d.libraw = 2; }, " ", " -T ", " -b 0.99 ", " ", "dcraw_emu.exe", def_all},
        {"libraw 4", [](auto& d) { d.libraw = 4; }, " ", " -T ", " -b 0.99 ", " ", "dcraw.exe", def_all},
        // Raw data: white balance, extra switches, quality and depth never reach the text.
        {"raw data",
         [](auto& d) {
             // In this mode the text is csps, tifout, whitew and gammstr followed by a fixed -o 0.
             // The quality fragment is still worked out as -q 2, though it is left out of allopts.
             d.rawconv = 2;
             // Set by hand because dcrawopts takes csps as it finds it; changing rawconv alone
             // would not put -D in the text.
             d.csps = " -D ";
             d.ppm = 1;
             d.whitelvl = 0;
             d.dcgamma = 4;
             d.wb = " -a ";
             d.gamc = " -H 2 ";
             d.qual = 3;
             d.bdep = " -6 ";
         },
         " -q 2 ", " ", " -W ", " -g 2.2 0 ", "dcrawMS.exe",
         std::string(" -D ") + " " + " -W " + " -g 2.2 0 " + " -o 0  "},
        {"full, every switch",
         [](auto& d) {
             d.wb = " -a ";
             d.gamc = " -H 2 ";
             d.bdep = " -4 ";
             d.csps = " -o 3 ";
         },
         " ", " -T ", " -b 0.99 ", " ", "dcrawMS.exe", " -a  -H 2   -o 3  -4  -T  -b 0.99  "},
    };
    for (const OptsCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawConverterSettings d;
        // Calling an empty std::function throws std::bad_function_call, so the defaults row skips
        // this step.
        if (c.edit) c.edit(d);
        const RawConverterSettings before = d;
        const RawConverterSettings got = dcrawopts(d);
        EXPECT_EQ(got.qlvl, c.qlvl);
        EXPECT_EQ(got.tifout, c.tifout);
        EXPECT_EQ(got.whitew, c.whitew);
        EXPECT_EQ(got.gammstr, c.gammstr);
        EXPECT_EQ(got.dcrstr, c.dcrstr);
        EXPECT_EQ(got.allopts, c.allopts);
        // The stored and per-call fields come back as they went in.
        EXPECT_EQ(got.wb, before.wb);
        EXPECT_EQ(got.csps, before.csps);
        EXPECT_EQ(got.save, before.save);
        EXPECT_EQ(got.rawconv, before.rawconv);
        EXPECT_EQ(got.del, before.del);
    }
    // The eight pieces are 4, 1, 1, 6, 1, 4, 9 and 1 characters long. A blank lost from the
    // expected text itself would show here.
    EXPECT_EQ(def_all.size(), 27u);
}

// GCC 12 warns falsely about engaging an optional<string> member of a local here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(Dcrawopts, RunningTwiceGivesTheSameAndKeepsTitleAndDel) {
    RawConverterSettings d;
    d.title.emplace("my title");
    d.del = 0;
    d.qual = 2;
    d.verbose = 1;
    const RawConverterSettings once = dcrawopts(d);
    // The input already holds finished fragments, so they must be rebuilt from the settings and
    // not added to: appending to the old tifout would give -v twice.
    const RawConverterSettings twice = dcrawopts(once);
    // Pointers to members let one loop compare the six derived strings.
    for (std::string RawConverterSettings::*f : {&RawConverterSettings::qlvl, &RawConverterSettings::tifout,
                          &RawConverterSettings::whitew, &RawConverterSettings::gammstr,
                          &RawConverterSettings::dcrstr, &RawConverterSettings::allopts})
        EXPECT_EQ(once.*f, twice.*f);
    EXPECT_EQ(twice.tifout, " -T  -v ") << "the verbose switch is not added twice";
    EXPECT_EQ(twice.title, std::optional<std::string>("my title"));
    EXPECT_EQ(twice.del, 0);
}
#pragma GCC diagnostic pop

TEST(Dcrawopts, PreviewAndConsoleLines) {
    RawConverterSettings d;
    // The settings are passed without a dcrawopts call first, and the preview still shows the full
    // switches.
    EXPECT_EQ(showopts_text(d), "Command line:   dcrawMS.exe   -w    -o 1   -T  -b 0.99    [filename]");
    d.rawconv = 2;
    // The preview does not derive csps from rawconv, so the new switch is stored before the text
    // is asked for again.
    d.csps = processing_csps(d);
    EXPECT_EQ(d.csps, " -D ");
    EXPECT_EQ(showopts_text(d),
              "Command line:   dcrawMS.exe   -D  -T  -b 0.99   -o 0    [filename]");

    const RawConverterSettings o = dcrawopts(RawConverterSettings{});
    // Runs of blanks between switches yield no empty arguments, while the file name is added whole
    // as the last one, its own blanks kept.
    EXPECT_EQ(dcraw_arguments(o, "/raw files/a b.CR2"),
              (std::vector<std::string>{"-w", "-o", "1", "-T", "-b", "0.99", "/raw files/a b.CR2"}));
    // These names have no .exe ending, and choice 3 runs dcraw although the preview shows
    // dcrawMS.exe for it.
    EXPECT_EQ(converter_program(1), "dcraw");
    EXPECT_EQ(converter_program(2), "dcraw_emu");
    EXPECT_EQ(converter_program(3), "dcraw");
}

TEST(Dcrawopts, ProcessingChoiceSetsTheColourSpaceSwitch) {
    // The old csps must not leak into the result: with rawconv 1 and colorspace 4, " -o 1 "
    // becomes " -o 4 ". For rawconv 2 and 3 the colour space is ignored and -D or -D -6 is
    // returned.
    const struct {
        int rawconv, colorspace;
        std::string csps, want;
    } cases[] = {
        {1, 1, " -D ", " -o 1 "}, {1, 4, " -o 1 ", " -o 4 "}, {0, 2, " ", " -o 2 "},
        {2, 4, " -o 4 ", " -D "},  {3, 4, " -o 4 ", " -D -6 "}, {4, 4, " -o 4 ", " -o 4 "},
    };
    for (const auto& c : cases) {
        RawConverterSettings d;
        d.rawconv = c.rawconv;
        d.colorspace = c.colorspace;
        d.csps = c.csps;
        EXPECT_EQ(processing_csps(d), c.want) << c.rawconv << " " << c.colorspace;
    }
}

TEST(Dcrawopts, SettingsGiveBackTheirSwitchesWithBlanks) {
    test::TempDir dir;
    const std::string ini = (dir / "chromaweave.ini").string();
    // No settings file: the defaults.
    RawConverterSettings d = read_dcraw_settings(ini);
    EXPECT_EQ(d.wb, " -w ");
    EXPECT_EQ(d.libraw, 3);
    EXPECT_EQ(d.delfile, 0);
    EXPECT_EQ(d.save, " ");

    d.wb = " -a ";
    d.bdep = " -6 ";
    d.gamc = " ";
    d.csps = " -D -6 ";
    d.rawconv = 3;
    d.save = "png";
    d.delfile = 1;
    d.qual = 4;
    d.verbose = 1;
    ASSERT_TRUE(write_dcraw_settings(ini, d));
    const std::string text = test::read_file(ini);
    // Two spaces follow the equals sign: one belongs to the separator, the other is the leading
    // blank of the stored value.
    EXPECT_NE(text.find("wb =  -a "), std::string::npos) << text;
    const RawConverterSettings back = read_dcraw_settings(ini);
    EXPECT_EQ(back.wb, " -a ");
    EXPECT_EQ(back.bdep, " -6 ");
    EXPECT_EQ(back.gamc, " ");
    EXPECT_EQ(back.csps, " -D -6 ");
    EXPECT_EQ(back.save, "png");
    EXPECT_EQ(back.rawconv, 3);
    EXPECT_EQ(back.delfile, 1);
    EXPECT_EQ(back.qual, 4);
    EXPECT_EQ(back.verbose, 0) << "per call, never stored";
    EXPECT_EQ(back.del, 1);

    // No white balance is a lone blank, which the file keeps as an empty value: it comes back
    // as no white balance, not as the default camera white balance.
    d.wb = " ";
    ASSERT_TRUE(write_dcraw_settings(ini, d));
    EXPECT_EQ(read_dcraw_settings(ini).wb, " ");
    // The upper-case WB counts as the same key, so its empty value wins over the later -a.
    test::write_file(ini, "[dcraw]\nWB =\nwb = -a\n[gamut]\nwb = -a\n");
    EXPECT_EQ(read_dcraw_settings(ini).wb, " ") << "the first line of the key counts";
    // The empty wb sits in another section and must not be taken for the one in [dcraw], which
    // would give a lone blank.
    test::write_file(ini, "[gamut]\nwb =\n[dcraw]\nbdep = -6\n");
    EXPECT_EQ(read_dcraw_settings(ini).wb, " -w ") << "no key: the default";

    // Values that are not numbers fall back to the defaults.
    test::write_file(ini, "[DCRAW]\nLibRaw = two\nqual = 2\n");
    const RawConverterSettings odd = read_dcraw_settings(ini);
    // The fallback is per key: "two" gives the default 3, while qual on the next line is still
    // read.
    EXPECT_EQ(odd.libraw, 3);
    EXPECT_EQ(odd.qual, 2);
}

}  // namespace
}  // namespace cw
