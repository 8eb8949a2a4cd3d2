/*
 * Checks that geticcontents runs the profile-dump tool, turns its text into header fields and a
 * list of recognised lines, and tells a refused profile from a tool that cannot run. The earlier
 * tests put a small shell script in the tool's place, in a temporary folder passed as the program
 * folder, so output and exit status can be chosen. LogCapture records the console lines, whose
 * order and number are checked as well. Further tests cover the reuse of a dump while profile and
 * tool are unchanged, and the last ones run the built tool.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "colour/geticcontents.h"
#include "platform/core/log.h"
#include "platform/shell/process.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Two of the tests with the built tool need the profiles installed here. The trailing slash
// matters because file names are simply appended.
const std::string kSysIcc = "/usr/share/color/icc/";

// A program folder holding a stand-in dump tool: it records its arguments and prints the
// fixture text with the chosen exit status.
class FakeTool {
public:
    // Both files go into one folder, since the script finds out.txt and writes args.txt next to
    // itself through $0.
    FakeTool(const std::string& output, int status) {
        test::write_file(dir_ / "out.txt", output);
        test::write_file(dir_ / "cmddumpprofile",
                         "#!/bin/sh\n"
                         "here=$(dirname \"$0\")\n"
                         "printf '%s\\n' \"$@\" > \"$here/args.txt\"\n"
                         "cat \"$here/out.txt\"\n"
                         "exit " + std::to_string(status) + "\n");
        // A newly written file need not be executable, and without this the tool could not be
        // started.
        fs::permissions(dir_ / "cmddumpprofile", fs::perms::owner_all);
    }
    std::string rootdir() const { return dir_.path().string() + "/"; }
    std::string tool() const { return rootdir() + "cmddumpprofile"; }
    std::string args() const { return test::read_file(dir_ / "args.txt"); }
    // True once if the tool ran since the last question.
    bool ran() const {
        std::error_code ec;
        // The script writes args.txt on each run, so its presence shows a run and removing it
        // resets the question. With the error code, a missing file gives false and no exception.
        return fs::remove(dir_ / "args.txt", ec);
    }

private:
    test::TempDir dir_;
};

// Values start at character 19, so "Size:" gets 13 blanks. The label may have at most 18
// characters: a longer one would make the unsigned subtraction wrap round and ask for an enormous
// string.
std::string pad(const std::string& label) { return label + std::string(18 - label.size(), ' '); }

// The fake tool records this path without opening it. The blank shows whether it arrives as one
// argument.
const std::string kProfile = "/profiles/Some Printer.icc";

TEST(GetIccContents, ParsesAPaddedDump) {
    // Besides plain lines the dump holds text that is no label, labels in another case, a label
    // without a value, a line end with a carriage return, a repeated label and a last line without
    // a newline. The flags label is the one matched without a colon.
    const std::string dump = "Header\n"
                             "------\n" +
                             pad("Size:") + "3144 bytes\n" +
                             pad("Data Color Space:") + "CmykData\n" +
                             "\n" +
                             pad("Flags") + "Not Embedded Profile, Independent\n" +
                             pad("Flags:") + "a label with a colon is not the flags line\n" +
                             pad("TYPE:") + "OutputClass\n" +
                             "Profile Tags\n" +
                             pad("pcs Color Space:") + "LabData\n" +
                             pad("Version:") + "\n" +
                             "Version:\n" +
                             pad("Illuminant:") + "X=0.9642, Y=1.0000, Z=0.8249\r\n" +
                             pad("Creator:") + "appl\n" +
                             pad("Creator:") + "lcms";
    FakeTool tool(dump, 0);
    LogCapture log;
    IccContents c = geticcontents(tool.rootdir(), kProfile);

    EXPECT_EQ(c.iccout.size, "3144 bytes");
    EXPECT_EQ(c.iccout.dataCS, "CmykData");
    EXPECT_EQ(c.iccout.flags, "Not Embedded Profile, Independent");
    EXPECT_EQ(c.iccout.type, "OutputClass") << "labels in any case, the value keeps its case";
    EXPECT_EQ(c.iccout.PCS, "LabData");
    EXPECT_EQ(c.iccout.version, "") << "a line shorter than 19 characters gives an empty value";
    EXPECT_EQ(c.iccout.illuminant, "X=0.9642, Y=1.0000, Z=0.8249");
    EXPECT_EQ(c.iccout.creator, "lcms") << "a later line replaces an earlier one";
    // Fields with no line in the dump stay unset, unlike version, which is set to an empty text.
    EXPECT_FALSE(c.iccout.attributes || c.iccout.Cmm || c.iccout.creationdate ||
                 c.iccout.platform || c.iccout.renderingint || c.iccout.profile);

    // Recognised lines only, whole, in order, without gaps.
    const std::vector<std::string> want = {
        pad("Size:") + "3144 bytes",
        pad("Data Color Space:") + "CmykData",
        pad("Flags") + "Not Embedded Profile, Independent",
        pad("TYPE:") + "OutputClass",
        pad("pcs Color Space:") + "LabData",
        pad("Version:"),
        "Version:",
        pad("Illuminant:") + "X=0.9642, Y=1.0000, Z=0.8249",
        pad("Creator:") + "appl",
        pad("Creator:") + "lcms",
    };
    EXPECT_EQ(c.iccdesc, want);

    // The command line goes to the console first; the path reaches the tool as one argument.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], command_line_text(tool.tool(), {kProfile}));
    // The script prints each argument on its own line, so a path split at its blank would give two
    // lines here.
    EXPECT_EQ(tool.args(), kProfile + "\n");
}

TEST(GetIccContents, ToolFailureGivesTheDefaultsAndTheConsoleList) {
    // The printed line is a good one, so only the exit status of 1 can cause the failure.
    FakeTool tool(pad("Data Color Space:") + "CmykData\n", 1);
    LogCapture log;
    IccContents c = geticcontents(tool.rootdir(), kProfile);
    EXPECT_EQ(c.iccdesc, std::vector<std::string>{"File read failure"});
    ProfileHeader only_size;
    only_size.size = "0 bytes: read failure";
    EXPECT_EQ(c.iccout, only_size) << "what the tool printed is not used";
    std::string command = command_line_text(tool.tool(), {kProfile});
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{command, "File read error: status = 1", command}));
    EXPECT_EQ(c.tool_failure, "") << "the tool ran: its status speaks of the profile";
    EXPECT_EQ(dump_tool_failure(tool.rootdir()), "");
}

TEST(GetIccContents, ADumpWithoutHeaderLinesGivesTheDefaultsQuietly) {
    // The second dump has a heading, blank lines and a size line whose value follows the label
    // directly and not at character 19; none of them counts as a header line.
    for (const std::string& dump : {std::string(""), std::string("Header\n\n  \nsize: 12\n")}) {
        FakeTool tool(dump, 0);
        LogCapture log;
        IccContents c = geticcontents(tool.rootdir(), kProfile);
        EXPECT_EQ(c.iccdesc, std::vector<std::string>{"File read failure"});
        EXPECT_EQ(c.iccout.size, "0 bytes: read failure");
        EXPECT_FALSE(c.iccout.dataCS || c.iccout.type);
        EXPECT_EQ(log.lines().size(), 1u) << "only the command line";
    }
}

// A tool that cannot run (gone, not executable, killed) says so: the profile may be fine.
TEST(GetIccContents, AToolThatCannotRunSaysSo) {
    // The reason is the end of the expected message. The killed script ends itself by a signal, so
    // it leaves no exit status of its own to report.
    const struct {
        const char* what;
        const char* script;  // nullptr: no tool at all
        bool executable;
        std::string reason;
    } cases[] = {{"missing", nullptr, false, "No such file or directory"},
                 {"not executable", "#!/bin/sh\nexit 0\n", false, "Permission denied"},
                 {"killed", "#!/bin/sh\nkill -9 $$\n", true, "it ended abnormally"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string rootdir = dir.path().string() + "/", tool = rootdir + "cmddumpprofile";
        if (c.script) test::write_file(dir / "cmddumpprofile", c.script);
        if (c.executable) fs::permissions(dir / "cmddumpprofile", fs::perms::owner_all);
        LogCapture log;
        IccContents r = geticcontents(rootdir, kProfile);
        EXPECT_EQ(r.iccdesc, std::vector<std::string>{"File read failure"});
        EXPECT_EQ(r.iccout.size, "0 bytes: read failure");
        const std::string failure = "The profile-dump tool " + tool + " cannot run: " + c.reason;
        EXPECT_EQ(r.tool_failure, failure);
        // One line more than after a tool that ran and failed: the reason comes last.
        ASSERT_EQ(log.lines().size(), 4u);
        // Finding the text at position 0 is a test for a prefix; the status number after it is
        // left open.
        EXPECT_EQ(log.lines()[1].rfind("File read error: status = ", 0), 0u);
        EXPECT_EQ(log.lines()[3], failure);
        // Asking about the tool without naming a profile gives the same sentence.
        EXPECT_EQ(dump_tool_failure(rootdir), failure);
    }
}

// A file's stamp moves on: another size and a later modification time.
void rewrite(const fs::path& file, const std::string& text) {
    // Read before the write, so the new time is 5 seconds after the old one even when the write
    // falls within the clock's resolution.
    const auto before = fs::last_write_time(file);
    test::write_file(file, text);
    fs::last_write_time(file, before + std::chrono::seconds(5));
}

TEST(GetIccContents, AnUnchangedProfileIsNotDumpedAgain) {
    enum class Change { None, Profile, Tool };
    for (Change change : {Change::None, Change::Profile, Change::Tool}) {
        const std::string dump = pad("Data Color Space:") + "RgbData\n";
        FakeTool tool(dump, 0);
        test::TempDir dir;
        // A real file is needed here, since its size and modification time decide whether it
        // counts as changed.
        const fs::path profile = dir / "box.icc";
        test::write_file(profile, "first");
        const IccContents first = geticcontents(tool.rootdir(), profile.string());
        // This also deletes the record of the first run; otherwise the check after the second call
        // would find it and report a run that did not happen.
        ASSERT_TRUE(tool.ran());
        if (change == Change::Profile) rewrite(profile, "second profile");
        if (change == Change::Tool)
            rewrite(tool.tool(), test::read_file(tool.tool()) + "# another build\n");

        LogCapture log;
        const IccContents again = geticcontents(tool.rootdir(), profile.string());
        EXPECT_EQ(tool.ran(), change != Change::None) << int(change);
        EXPECT_EQ(again.iccdesc, first.iccdesc);
        EXPECT_EQ(again.iccout, first.iccout);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{command_line_text(tool.tool(), {profile.string()})})
            << "the command line is printed either way";
    }
}

TEST(GetIccContents, AFailedDumpIsTriedAgain) {
    FakeTool tool(pad("Data Color Space:") + "RgbData\n", 2);
    test::TempDir dir;
    const fs::path profile = dir / "box.icc";
    test::write_file(profile, "a profile");
    // A remembered failure would leave the tool idle on the second pass. ran() clears the record
    // each time, so each pass is judged alone.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(geticcontents(tool.rootdir(), profile.string()).iccdesc,
                  std::vector<std::string>{"File read failure"});
        EXPECT_TRUE(tool.ran()) << "call " << i;
    }
}

// ---- with the real dump tool -----------------------------------------------------------------

const std::string kBin = CW_BINARY_DIR "/bin/";

TEST(GetIccContents, RealToolOnRealProfiles) {
    struct Case { std::string file, dataCS, type; };
    const std::vector<Case> cases = {
        {kSysIcc + "sRGB.icc", "RgbData", "DisplayClass"},
        {kSysIcc + "colord/sRGB.icc", "RgbData", "DisplayClass"},
        {kSysIcc + "compatibleWithAdobeRGB1998.icc", "RgbData", "DisplayClass"},
        {kSysIcc + "ghostscript/default_cmyk.icc", "CmykData", "OutputClass"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        IccContents got = geticcontents(kBin, c.file);
        EXPECT_EQ(got.iccout.dataCS, c.dataCS) << c.file;
        EXPECT_EQ(got.iccout.type, c.type) << c.file;
        EXPECT_EQ(got.iccout.size, std::to_string(fs::file_size(c.file)) + " bytes");
        EXPECT_TRUE(got.iccout.attributes && got.iccout.Cmm && got.iccout.creationdate &&
                    got.iccout.creator && got.iccout.flags && got.iccout.PCS &&
                    got.iccout.platform && got.iccout.renderingint && got.iccout.version &&
                    got.iccout.illuminant)
            << c.file;
        // Size, data colour space and class plus the ten fields above make 13, with one line each.
        EXPECT_EQ(got.iccdesc.size(), 13u) << c.file;
        EXPECT_EQ(log.lines().size(), 1u) << c.file;
    }
}

TEST(GetIccContents, RealToolWithBlanksInThePathAndFromTheProgramFolder) {
    test::TempDir dir;
    // A shell would split the blanks, expand the dollar sign and drop the quotes; the call
    // succeeds only if the path reaches the tool unchanged.
    fs::path odd = dir / "my profile $HOME 'v2'.icc";
    fs::copy_file(kSysIcc + "ghostscript/default_cmyk.icc", odd);
    IccContents c = geticcontents(kBin, odd.string());
    EXPECT_EQ(c.iccout.dataCS, "CmykData");
    // No folder given: the running program's folder, where the tool is built.
    IccContents d = geticcontents("", odd.string());
    EXPECT_EQ(d.iccout, c.iccout);
}

TEST(GetIccContents, RealToolRefusesANonProfile) {
    test::TempDir dir;
    // 400 bytes is more than the 128-byte header of an ICC profile, so the file is not simply too
    // short to hold one.
    test::write_file(dir / "notes.icc", std::string(400, 'n'));
    LogCapture log;
    IccContents c = geticcontents(kBin, (dir / "notes.icc").string());
    EXPECT_EQ(c.iccdesc, std::vector<std::string>{"File read failure"});
    EXPECT_EQ(c.iccout.size, "0 bytes: read failure");
    // The same three lines as with the failing script: the tool ran and refused the file, so no
    // line about the tool itself follows.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1], "File read error: status = 1");
}

}  // namespace
}  // namespace cw
