// The converter's arguments from the switch texts: each word one argument, every switch passed
// on as written but those that write elsewhere or read standard input, and words the converter
// would take for files to convert.
#include <gtest/gtest.h>

#include "image_input/dcrawopts.h"
#include "image_input/raw_switches.h"

namespace cw {
namespace {

using Words = std::vector<std::string>;

TEST(SwitchWords, QuotedPartsAreOneWordWhateverTheyHold) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {" -w ", {"-w"}},
        {"-H 2\t-q\n3", {"-H", "2", "-q", "3"}},
        {"-P \"/a b/evil\t/home/u/photo.dng\"", {"-P", "/a b/evil\t/home/u/photo.dng"}},
        {"-K \"dark\nframe.pgm\" -w", {"-K", "dark\nframe.pgm", "-w"}},
        {"-p/x/\"my profile\".icc", {"-p/x/my profile.icc"}},
        {"\"\"", {""}},
        {"-P \"no end", {"-P", "no end"}},
    };
    for (const auto& c : cases) EXPECT_EQ(switch_words(c.text), c.words) << c.text;
}

// The settings as the dialog leaves them, with `gamc` holding `extra`.
RawConverterSettings with_extra(const std::string& extra, int libraw = 1) {
    RawConverterSettings d;
    d.gamc = extra;
    d.libraw = libraw;
    return dcrawopts(d);
}

Words extra_arguments(const ConverterArguments& a) {
    // The default switches around gamc: -w before it, -o 1 -T -b 0.99 after it.
    EXPECT_GE(a.args.size(), 5u);
    if (a.args.size() < 5) return {};
    return Words(a.args.begin() + 1, a.args.end() - 5);
}

TEST(ConverterArguments, EverySwitchIsPassedOnAsWritten) {
    const struct {
        const char* extra;
        const char* program;
        Words passed;
    } cases[] = {
        {"+M", "dcraw", {"+M"}},
        {"-M -H 2", "dcraw", {"-M", "-H", "2"}},
        // Switches neither of us knows go to the converter, which says what it makes of them.
        {"-Y", "dcraw", {"-Y"}},
        {"-Q", "dcraw", {"-Q"}},
        {"-g 2.4 NaN -b -1", "dcraw", {"-g", "2.4", "NaN", "-b", "-1"}},
        {"-A 0 0 64 64 -r 1 0.5 1 1.25", "dcraw", {"-A", "0", "0", "64", "64", "-r", "1", "0.5", "1", "1.25"}},
        // A word that follows a switch belongs to it, whatever it looks like.
        {"-P -c", "dcraw", {"-P", "/work/-c"}},
        // dcraw_emu's own switches: -c is a threshold there, and its long names.
        {"-c 0.5 -dcbi 2 -aexpo 1 0 -timing", "dcraw_emu", {"-c", "0.5", "-dcbi", "2", "-aexpo", "1", "0", "-timing"}},
        // Files the converter reads: by their absolute names; "embed" and a colour space are no files.
        {"-K dark.pgm -p embed -o 3", "dcraw", {"-K", "/work/dark.pgm", "-p", "embed", "-o", "3"}},
        {"-p \"cam profile.icc\" -o /x/out.icc", "dcraw", {"-p", "/work/cam profile.icc", "-o", "/x/out.icc"}},
        {"-P \"/a/evil\t/home/u/photo.dng\"", "dcraw", {"-P", "/a/evil\t/home/u/photo.dng"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const ConverterArguments a =
            converter_arguments(with_extra(c.extra, std::string(c.program) == "dcraw_emu" ? 2 : 1), c.program, "/work");
        EXPECT_TRUE(a.refused.empty());
        EXPECT_EQ(extra_arguments(a), c.passed);
    }
}

TEST(ConverterArguments, SwitchesThatWriteElsewhereOrReadStandardInputAreLeftOut) {
    const struct {
        const char* extra;
        const char* program;
        const char* refused;  // as the box names it
        const char* why;
        Words passed;
    } cases[] = {
        {"-c", "dcraw", "-c", "it writes the picture to standard output instead of a file", {}},
        {"-e -H 2", "dcraw", "-e", "it writes the camera's embedded thumbnail instead of the picture", {"-H", "2"}},
        {"-i", "dcraw", "-i", "it only identifies the file on standard output and converts nothing", {}},
        {"-z", "dcraw", "-z", "it changes the dates of the raw file itself", {}},
        {"-I", "dcraw", "-I", "it reads the raw data from standard input", {}},
        // The converters name a switch by its second character.
        {"-cv", "dcraw", "-cv", "it writes the picture to standard output instead of a file", {}},
        {"+M -Z /home/u/photo.tiff", "dcraw_emu", "-Z /home/u/photo.tiff",
         "it names the output file itself: any file, or standard output", {"+M"}},
        {"-Zx -", "dcraw_emu", "-Zx -", "it names the output file itself: any file, or standard output", {}},
        // Files to convert: the converter would write pictures beside them.
        {"-w /home/u/photo.dng", "dcraw", "/home/u/photo.dng",
         "it is no switch: the converter would take it, and every word after it, for files to convert and "
         "write pictures beside them",
         {"-w"}},
        {"\"\"", "dcraw", "\"\"",
         "it is no switch: the converter would take it, and every word after it, for files to convert and "
         "write pictures beside them",
         {}},
        // Short of its words, a switch would take those of the next setting.
        {"-H", "dcraw", "-H", "it takes 1 word after it in the same setting", {}},
        {"-g 2.4", "dcraw", "-g 2.4", "it takes 2 words after it in the same setting", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const ConverterArguments a =
            converter_arguments(with_extra(c.extra, std::string(c.program) == "dcraw_emu" ? 2 : 1), c.program, "/");
        ASSERT_EQ(a.refused.size(), 1u);
        EXPECT_EQ(a.refused[0].key, "gamc");
        EXPECT_EQ(a.refused[0].words, c.refused);
        EXPECT_EQ(a.refused[0].why, c.why);
        EXPECT_EQ(extra_arguments(a), c.passed);
    }
    // What one converter refuses, the other may take: dcraw says itself that it has no -Z.
    EXPECT_TRUE(converter_arguments(with_extra("-Z"), "dcraw", "/").refused.empty());
    EXPECT_TRUE(converter_arguments(with_extra("-e", 2), "dcraw_emu", "/").refused.empty());
}

TEST(ConverterArguments, EverySettingIsReadTheSameWay) {
    RawConverterSettings d;
    d.wb = " -w -c ";
    d.bdep = " -6 out.tiff ";
    d.csps = " -o ";
    const ConverterArguments a = converter_arguments(dcrawopts(d), "dcraw", "/");
    EXPECT_EQ(a.args, (Words{"-w", "-6", "-T", "-b", "0.99"}));
    ASSERT_EQ(a.refused.size(), 3u);
    EXPECT_EQ(a.refused[0].key, "wb");
    EXPECT_EQ(a.refused[1].key, "csps");
    EXPECT_EQ(a.refused[2].key, "bdep");

    // Raw sensor data: the white balance, gamc, quality and depth are not used at all.
    d.rawconv = 2;
    d.csps = " -D ";
    d.gamc = " -c ";
    const ConverterArguments r = converter_arguments(dcrawopts(d), "dcraw", "/");
    EXPECT_EQ(r.args, (Words{"-D", "-T", "-b", "0.99", "-o", "0"}));
    EXPECT_TRUE(r.refused.empty());
}

TEST(ConverterArguments, TheBoxNamesEachSwitchItsSettingAndWhy) {
    const ConverterArguments a = converter_arguments(with_extra("-c \"/a b\""), "dcraw", "/");
    EXPECT_EQ(refused_switches_message(a.refused, "dcraw"),
              (Words{"These switches of the raw converter settings are not passed to dcraw:",
                     "-c (gamc): it writes the picture to standard output instead of a file",
                     "\"/a b\" (gamc): it is no switch: the converter would take it, and every word after it, for "
                     "files to convert and write pictures beside them",
                     "The conversion runs without them; the settings keep them as written."}));
}

}  // namespace
}  // namespace cw
