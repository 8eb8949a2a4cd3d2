// Settings files that are not settings files (a FIFO, a link to a device, a huge file) and
// keys the file could not give back: refused with a clear error, the file left as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "settings/inifile.h"
#include "tests/settings/ini_error.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::error_of;
using test::read_file;
using test::TempDir;
using test::write_file;

const std::vector<IniReadRow> kRead = {{"gamut", "", "pltres", "i", ini_number(1)}};
const std::vector<IniWriteRow> kWrite = {{"gamut", "", "pltres", ini_number(2)}};

TEST(HostileSettings, AFifoIsRefusedAtOnceNeverWaitedOn) {
    TempDir dir;
    const std::string fifo = (dir / "chromaweave.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string expected = "File: '" + fifo + "' is not a regular file.";
    auto run = [&](const std::function<void()>& op) {
        auto done = std::async(std::launch::async, [&] { return error_of(op); });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Free the blocked read so the test can end, then fail.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            done.wait();
            return std::string("(blocked)");
        }
        return done.get();
    };
    EXPECT_EQ(run([&] { ini_read(fifo, kRead); }), expected);
    EXPECT_EQ(run([&] { ini_readall(fifo); }), expected);
    EXPECT_EQ(run([&] { ini_write(fifo, kWrite); }), expected);
    EXPECT_TRUE(fs::is_fifo(fifo)) << "never replaced";
}

TEST(HostileSettings, ALinkToADeviceOrAHugeFileIsNotReadToItsEnd) {
    TempDir dir;
    const std::string zero = (dir / "zero.ini").string();
    fs::create_symlink("/dev/zero", zero);
    EXPECT_EQ(error_of([&] { ini_read(zero, kRead); }), "File: '" + zero + "' is not a regular file.");
    EXPECT_EQ(error_of([&] { ini_write(zero, kWrite); }), "File: '" + zero + "' is not a regular file.");
    EXPECT_TRUE(fs::is_symlink(zero));

    // Past 16 MB a file is no settings file: a sparse one costs no disk.
    const std::string huge = (dir / "huge.ini").string();
    write_file(huge, "[gamut]\npltres = 3\n");
    const std::string head = read_file(huge);
    fs::resize_file(huge, (uint64_t{16} << 20) + 1);
    const std::string msg = "File: '" + huge + "' is larger than 16 MB; it is not a settings file.";
    EXPECT_EQ(error_of([&] { ini_read(huge, kRead); }), msg);
    EXPECT_EQ(error_of([&] { ini_write(huge, kWrite); }), msg);
    EXPECT_EQ(fs::file_size(huge), (uint64_t{16} << 20) + 1);
    fs::resize_file(huge, uint64_t{16} << 20);  // at the limit: read
    EXPECT_EQ(std::get<Matrix>(ini_read(huge, kRead).values[0]).data[0], 3);
}

// A settings file of exactly 16 MB: a write that keeps it within the limit goes through, one
// that would pass the limit is refused and leaves the file as it was, so it stays readable.
TEST(HostileSettings, AWriteNeverGrowsAFilePastTheReadLimit) {
    TempDir dir;
    const std::string file = (dir / "chromaweave.ini").string();
    const std::string head = "[gamut]\nfontsize = 10\n";
    std::string text = head;
    const std::string filler = "; " + std::string(77, 'x') + "\n";
    while (text.size() + filler.size() <= (size_t{16} << 20)) text += filler;
    text += "; " + std::string((size_t{16} << 20) - text.size() - 3, 'y') + "\n";
    ASSERT_EQ(text.size(), size_t{16} << 20);
    write_file(file, text);

    ini_write(file, {{"gamut", "", "fontsize", ini_number(12)}});  // the same length
    EXPECT_EQ(fs::file_size(file), size_t{16} << 20);
    EXPECT_EQ(text_of(ini_read(file, {{"gamut", "", "fontsize", "", std::string()}}).values[0]), "12");

    const std::string kept = read_file(file);
    const std::string msg = "Error writing keys to file: '" + file + "' : it would grow beyond 16 MB, "
                            "more than a settings file may hold; it is left as it was.";
    EXPECT_EQ(error_of([&] { ini_write(file, {{"gamut", "", "pltres", ini_number(3)}}); }), msg);
    EXPECT_EQ(error_of([&] { ini_write(file, {{"gamut", "", "fontsize", ini_number(100)}}); }), msg);
    EXPECT_EQ(read_file(file), kept) << "the file is left as it was";
    EXPECT_EQ(error_of([&] { ini_read(file, kRead); }), "(no error)") << "and still read";
}

// Keys that the reader would take for something else are refused by the writer; before,
// each write appended them once more and no read ever found them.
TEST(HostileSettings, KeysThatCannotBeReadBackAreRefused) {
    TempDir dir;
    const std::string ini = (dir / "chromaweave.ini").string();
    const std::string old = "[gamut]\npltres = 5\n";
    for (const std::string key : {"a=b", "=a", "[x", "{x", ";x", " x", "x ", "\tx", "x\t",
                                  "a\nb", "a\rb", "\xEF\xBB\xBFx"}) {
        SCOPED_TRACE(key);
        write_file(ini, old);
        const std::string err = error_of([&] {
            ini_write(ini, {{"gamut", "", key, std::string("1")}, {"gamut", "", "pltres", ini_number(6)}});
        });
        EXPECT_EQ(err, "Key '" + key + "' cannot be written: a key holds no \"=\" or line break, does "
                                       "not begin with \"[\", \"{\", \";\" or a byte-order mark and "
                                       "has no blanks around it.");
        EXPECT_EQ(read_file(ini), old) << "nothing written";
    }
    // A section name with a line break splits its header line just as well.
    write_file(ini, old);
    EXPECT_EQ(error_of([&] { ini_write(ini, {{"a\nb", "", "k", std::string("1")}}); }),
              "Section 'a\nb' cannot be written: it holds a line break.");
    EXPECT_EQ(read_file(ini), old);
    // Keys inside which these characters stand are read back.
    for (const std::string key : {"a[b]", "x;y", "a b", "k{1}"}) {
        SCOPED_TRACE(key);
        write_file(ini, old);
        ini_write(ini, {{"gamut", "", key, std::string("v")}});
        ini_write(ini, {{"gamut", "", key, std::string("w")}});
        EXPECT_EQ(text_of(ini_read(ini, {{"gamut", "", key, "", std::string()}}).values[0]), "w");
        EXPECT_EQ(ini_readall(ini).keys.size(), 2u) << "written once";
    }
}

}  // namespace
}  // namespace cw
