// Shell services (programs run with argument lists, the program's folders) and atomic file
// writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/atomic_write.h"
#include "platform/shell/file_stamp.h"
#include "platform/shell/folders.h"
#include "platform/shell/process.h"
#include "tests/support/fixtures.h"

namespace cw::test {
namespace {

TEST(RunProgram, ArgumentsReachTheProgramExactlyAndItsOutputComesBack) {
    // The shell here is only the program being run; the arguments never pass through one.
    const std::vector<std::string> args = {
        "-c", "printf '%s|' \"$@\"; printf 'trouble' >&2; exit 3", "sh",
        "LCD monitor.icc", "it's \"quoted\"", "$HOME", "a;b && c", ""};
    ProcessResult r = run_program("/bin/sh", args);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.out, "LCD monitor.icc|it's \"quoted\"|$HOME|a;b && c||");
    EXPECT_EQ(r.err, "trouble");
}

TEST(RunProgram, WorkingFolderMissingProgramAndTimeLimit) {
    TempDir dir;
    ProcessResult here = run_program("/bin/pwd", {}, dir.path().string());
    EXPECT_TRUE(here.ok());
    EXPECT_EQ(std::filesystem::path(here.out.substr(0, here.out.size() - 1)),
              std::filesystem::canonical(dir.path()));

    ProcessResult missing = run_program((dir / "no_such_tool").string(), {"x"});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.err.empty());

    ProcessResult slow = run_program("/bin/sleep", {"5"}, "", 0.2);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timed_out);
    EXPECT_FALSE(slow.ok());
}

TEST(RunProgram, CommandLineTextQuotesArgumentsWithBlanks) {
    EXPECT_EQ(command_line_text("/opt/cw/cmddumpprofile", {"/My Profiles/a.icc", "-v"}),
              "/opt/cw/cmddumpprofile \"/My Profiles/a.icc\" -v");
    // Where each argument ends stays visible: white space and quotes inside are written out.
    EXPECT_EQ(command_line_text("dcraw", {"-P", "/a/evil\t/b/photo.dng", "dark\nframe", "", "say \"hi\"", "a\\b"}),
              "dcraw -P \"/a/evil\\t/b/photo.dng\" \"dark\\nframe\" \"\" \"say \\\"hi\\\"\" a\\b");
}

// Sets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Folders, SettingsFolderFollowsXdgConfigHome) {
    EnvVar home("HOME", "/home/tester");
    {
        EnvVar xdg("XDG_CONFIG_HOME", "/cfg/");
        EXPECT_EQ(user_settings_folder(), "/cfg/Lumicor");
    }
    for (const char* unset_or_empty : {static_cast<const char*>(nullptr), ""}) {
        EnvVar xdg("XDG_CONFIG_HOME", unset_or_empty);
        EXPECT_EQ(user_settings_folder(), "/home/tester/.config/Lumicor");
    }
}

TEST(Folders, ProgramAndTemporaryFoldersEndWithASeparator) {
    // The test binary lies in build/bin, like the program.
    EXPECT_EQ(std::filesystem::path(program_folder()),
              std::filesystem::path(CW_BINARY_DIR) / "bin" / "");
    set_program_folder("/opt/cw");
    EXPECT_EQ(program_folder(), "/opt/cw/");
    set_program_folder("");
    EXPECT_NE(program_folder(), "/opt/cw/");
    std::string tmp = temp_folder();
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
}

// Where the program finds its data and its tools, by what lies where: the build tree, an
// installation under a prefix, an installation found through $XDG_DATA_DIRS, nothing at all.
TEST(Folders, ProgramFilesBesideTheExecutableInstalledOrOnTheDataPath) {
    namespace fs = std::filesystem;
    test::TempDir root;
    const std::string r = root.path().string();
    auto make = [&](const std::string& rel) {
        const fs::path p = root / rel;
        if (rel.ends_with("/")) {
            fs::create_directories(p);
        } else {
            fs::create_directories(p.parent_path());
            test::write_file(p, "");
        }
    };
    // The build tree: everything beside the executable.
    make("build/bin/layouts/");
    make("build/bin/cmddumpprofile");
    // Installed under a prefix.
    make("usr/bin/chromaweave");
    make("usr/share/chromaweave/layouts/");
    make("usr/libexec/chromaweave/cmddumpprofile");
    // Installed elsewhere and found on the data path; an executable copied away from it.
    make("opt/share/chromaweave/layouts/");
    make("opt/libexec/chromaweave/cmddumpprofile");
    make("somewhere/bin/");
    // Data installed, the tool beside the executable.
    make("mixed/bin/cmddumpprofile");
    make("mixed/share/chromaweave/layouts/");
    const struct {
        const char* what;
        std::string exe, xdg, data, tools;
    } cases[] = {
        {"build tree", r + "/build/bin", "", r + "/build/bin/", r + "/build/bin/"},
        {"prefix", r + "/usr/bin/", "", r + "/usr/share/chromaweave/", r + "/usr/libexec/chromaweave/"},
        {"prefix before the data path", r + "/usr/bin", r + "/opt/share", r + "/usr/share/chromaweave/",
         r + "/usr/libexec/chromaweave/"},
        {"data path, first entry that holds it", r + "/somewhere/bin",
         "relative/share:" + r + "/none:" + r + "/opt/share/:" + r + "/usr/share",
         r + "/opt/share/chromaweave/", r + "/opt/libexec/chromaweave/"},
        {"tool beside, data installed", r + "/mixed/bin", "", r + "/mixed/share/chromaweave/", r + "/mixed/bin/"},
        {"nothing anywhere", r + "/somewhere/bin", r + "/none", r + "/somewhere/bin/", r + "/somewhere/bin/"},
    };
    for (const auto& c : cases) {
        const ProgramFolders f = find_program_folders(c.exe, c.xdg);
        EXPECT_EQ(f.data, c.data) << c.what;
        EXPECT_EQ(f.tools, c.tools) << c.what;
    }
}

// With the data nowhere, the search says so and lists every place it looked in: beside the
// executable, ../share/chromaweave, and each absolute entry of $XDG_DATA_DIRS (or its default).
TEST(Folders, AFailedSearchNamesEveryPlaceItLookedIn) {
    namespace fs = std::filesystem;
    test::TempDir root;
    const std::string r = root.path().string();
    fs::create_directories(root / "somewhere/bin");
    fs::create_directories(root / "found/share/chromaweave/layouts");
    const struct {
        std::string xdg;
        bool found;
        std::vector<std::string> searched;
    } cases[] = {
        {"relative/share:" + r + "/none:" + r + "/other/", false,
         {r + "/somewhere/bin/", r + "/somewhere/share/chromaweave/", r + "/none/chromaweave/",
          r + "/other/chromaweave/"}},
        {"", false,
         {r + "/somewhere/bin/", r + "/somewhere/share/chromaweave/", "/usr/local/share/chromaweave/",
          "/usr/share/chromaweave/"}},
        {r + "/none:" + r + "/found/share:" + r + "/later", true,
         {r + "/somewhere/bin/", r + "/somewhere/share/chromaweave/", r + "/none/chromaweave/",
          r + "/found/share/chromaweave/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg);
        const ProgramFolders f = find_program_folders(r + "/somewhere/bin", c.xdg);
        EXPECT_EQ(f.data_found, c.found);
        EXPECT_EQ(f.searched, c.searched);
    }
    const ProgramFolders build = find_program_folders(CW_BINARY_DIR "/bin", "");
    EXPECT_TRUE(build.data_found);
    EXPECT_EQ(build.searched.size(), 1u) << "found beside the executable";
}

TEST(Folders, HelpPagesComeFromTheDataFolder) {
    set_program_folder("/opt/cw");
    EXPECT_EQ(help_page_path("print_test.html"), "/opt/cw/docs/print_test.html");
    EXPECT_EQ(program_folder(ProgramFiles::tools), "/opt/cw/");
    set_program_folder("");
    // In the build tree the pages are there.
    EXPECT_TRUE(std::filesystem::is_regular_file(help_page_path("index.html")));
    EXPECT_EQ(program_folder(ProgramFiles::tools), program_folder());
}

TEST(FileStamp, ChangesWhenTheFileIsReplacedEvenWithItsOldTime) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path file = dir / "box.icc", other = dir / "other.icc";
    EXPECT_FALSE(file_stamp(file.string())) << "a missing file";
    write_file(file, "profile A");
    write_file(other, "profile B");  // the same size
    const auto time = fs::last_write_time(file);
    const std::optional<std::string> a = file_stamp(file.string());
    ASSERT_TRUE(a);
    EXPECT_EQ(file_stamp(file.string()), a) << "unchanged";
    // Another file renamed onto the path, its time set to the old one's: same size and time.
    fs::last_write_time(other, time);
    fs::rename(other, file);
    EXPECT_NE(file_stamp(file.string()), a);
}

TEST(AtomicWrite, ReplacesTheWholeFileOrLeavesItAlone) {
    TempDir dir;
    auto file = dir / "chromaweave.ini";
    EXPECT_EQ(write_file_atomic(file.string(), "[gamut]\nfontsize = 10\n"), "");
    EXPECT_EQ(read_file(file), "[gamut]\nfontsize = 10\n");
    EXPECT_EQ(write_file_atomic(file.string(), "short\n"), "");
    EXPECT_EQ(read_file(file), "short\n");
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);

    // A folder that is missing, or one that may not be written: a reason, the old file kept.
    EXPECT_NE(write_file_atomic((dir / "no_folder" / "x.ini").string(), "x"), "");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    if (::access(dir.path().c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_NE(write_file_atomic(file.string(), "new"), "");
        EXPECT_EQ(read_file(file), "short\n");
    }
}

TEST(AtomicWrite, WritesTheFileItIsNamedThroughAnyLinkKeepingItsRights) {
    namespace fs = std::filesystem;
    TempDir dir;
    // A folder named by bytes that are not UTF-8: written there, not to a look-alike.
    const std::string odd = (dir / "odd caps \xe9\xff").string();
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    const std::string file = odd + "/chromaweave.ini";
    EXPECT_EQ(write_file_atomic(file, "a\n"), "");
    EXPECT_EQ(read_file(file), "a\n");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);

    // A replaced file keeps its rights; a link to it stays a link to the new content.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const fs::path link = dir / "settings.ini";
    fs::create_symlink(file, link);
    EXPECT_EQ(write_file_atomic(link.string(), "b\n"), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(file), "b\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace cw::test
