// Raw files, sample files and settings crafted to hurt: none may replace a user's file, make a
// settings text an option of the converter, crash the reader or hang it. The crafted inputs
// are in tests/hostile/ (see its README); special files and large sparse files are made here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "image_input/raw_convert.h"
#include "image_input/raw_samples.h"
#include "image_input/read_image.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/shell/folders.h"
#include "platform/ui/dialogs.h"
#include "settings/environment.h"
#include "tests/image_input/raw_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_probe.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

std::string hostile(const std::string& name) {
    return read_file(fs::path(CW_SOURCE_DIR) / "tests" / "hostile" / name);
}

class HostileRaw : public ::testing::Test {
public:
    TempDir dir;
    std::string ini = (dir / "chromaweave.ini").string();
    std::string victim = (dir / "victim.doc").string();
    const std::string victim_bytes = "the user's own document\n";
    ScriptedDialogs dlg;
    LogCapture console;
    void SetUp() override { write_file(victim, victim_bytes); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::vector<ShownDialog> boxes() const { return dlg.of_kind("message"); }
    bool console_has(const std::string& part) const {
        for (const std::string& l : console.lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// "gamc = -Z <file>" makes LibRaw's converter write its output over <file>.
TEST_F(HostileRaw, ASwitchTextFromTheSettingsNeverNamesAFileToTheConverter) {
    write_file(ini, strrep(hostile("dcraw_gamc_names_an_output_file.ini"), "VICTIM", victim));
    const RawConverterSettings d = read_dcraw_settings(ini);
    EXPECT_EQ(d.gamc, " -Z " + victim + " ") << "kept as written";
    for (const std::string& a : dcraw_arguments(dcrawopts(d), "x.dng")) {
        EXPECT_NE(a, "-Z");
        EXPECT_EQ(a.find("victim"), std::string::npos);
    }

    // Through the reader, with the stand-in converter and, when installed, the real one.
    test::FakeConverter fake{dir / "program"};
    test::write_test_dng(at("small.dng"), 64, 48);
    LoadedImage got = read_image(at("small.dng"), true, false, ini);
    EXPECT_FALSE(got.im_orig.empty());
    for (const std::string& a : fake.args()) EXPECT_EQ(a.find("victim"), std::string::npos) << a;
    EXPECT_EQ(read_file(victim), victim_bytes);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines.at(1), "-Z " + victim + " (gamc): it names the output file itself: any file, or "
                                                       "standard output");
    if (std::system("command -v dcraw_emu >/dev/null 2>&1") == 0) {
        TempDir none;
        set_program_folder(none.path().string());
        setroot();
        got = read_image(at("small.dng"), true, false, ini);
        EXPECT_FALSE(got.im_orig.empty());
        EXPECT_EQ(read_file(victim), victim_bytes);
    }
}

// Every stored switch text is taken as written (the settings file trims its outer blanks,
// which come back); what the converter gets of it is decided when it runs.
TEST_F(HostileRaw, StoredSwitchesAreReadAsWritten) {
    const struct {
        const char* key;
        const char* stored;
        const char* read;  // the field after reading
    } cases[] = {
        {"gamc", "-H 2", " -H 2 "},
        {"gamc", "  -g 2.40   12.92  -q 3 ", " -g 2.40   12.92  -q 3 "},
        {"gamc", "+M", " +M "},
        {"gamc", "-P \"/a b/dead\tpixels.txt\"", " -P \"/a b/dead\tpixels.txt\" "},
        {"gamc", "$(touch x)", " $(touch x) "},
        {"bdep", "-4 -6", " -4 -6 "},
        {"wb", "-w -Z out", " -w -Z out "},
        {"csps", "-o /etc/passwd", " -o /etc/passwd "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        write_file(ini, std::string("[dcraw]\n") + c.key + " = " + c.stored + "\n");
        const RawConverterSettings d = read_dcraw_settings(ini);
        const std::string& field = std::string(c.key) == "gamc"   ? d.gamc
                                   : std::string(c.key) == "bdep" ? d.bdep
                                   : std::string(c.key) == "wb"   ? d.wb
                                                                  : d.csps;
        EXPECT_EQ(field, c.read);
        EXPECT_TRUE(console.lines().empty());
    }
}

// A camera profile (-p), a dark frame (-K) and a dead-pixel list (-P) are files the converter
// only reads: each reaches it as one argument by its absolute name (it runs in a folder of its
// own), whatever its blanks; the converter itself says when it cannot read one.
TEST_F(HostileRaw, SwitchesThatReadAFileGetItsAbsoluteName) {
    write_file(at("dark.pgm"), "P5 1 1 255\n\x10");
    write_file(at("camera profile.icc"), "not read here");
    const std::string dark = at("dark.pgm"), camera = at("camera profile.icc");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    write_file(ini, "[dcraw]\ngamc = -K dark.pgm -p \"" + camera + "\" -P /no/such.txt\n");
    test::FakeConverter fake{dir / "program"};
    test::write_test_dng(at("small.dng"), 64, 48);
    const LoadedImage got = read_image(at("small.dng"), false, false, ini);
    fs::current_path(before);
    EXPECT_FALSE(got.im_orig.empty());
    EXPECT_TRUE(boxes().empty());
    const std::vector<std::string> args = fake.args();
    const std::vector<std::string> want = {"-K", dark, "-p", camera, "-P", "/no/such.txt"};
    const auto k = std::search(args.begin(), args.end(), want.begin(), want.end());
    EXPECT_NE(k, args.end());
}

TEST_F(HostileRaw, NumbersBeyondAnIntGiveTheirDefaults) {
    write_file(ini, hostile("dcraw_numbers_beyond_int.ini"));
    const RawConverterSettings d = read_dcraw_settings(ini);
    const RawConverterSettings defaults;
    EXPECT_EQ(d.qual, defaults.qual);
    EXPECT_EQ(d.colorspace, defaults.colorspace);
    EXPECT_EQ(d.dcgamma, defaults.dcgamma);
    EXPECT_TRUE(console_has("Setting qual of section dcraw refused: 10000000000 is out of range"));

    write_file(ini, hostile("rdraw_width_1e10.ini"));
    write_file(at("a.rrr"), std::string(64, '\1'));
    const LoadedImage got = read_image(at("a.rrr"), true, true, ini);
    EXPECT_TRUE(got.im_orig.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines.at(1),
              "Section rdraw of the settings gives an unusable width, height for its format 1");
}

// Inf and NaN among float samples, with the automatic bit shift.
TEST_F(HostileRaw, FloatSamplesThatAreNotFiniteAreRead) {
    write_file(ini, hostile("rdraw_float_automatic_shift.ini"));
    write_file(at("f.rrr"), hostile("samples_float_inf.rrr"));
    const LoadedImage got = read_image(at("f.rrr"), true, true, ini);
    ASSERT_TRUE(got.im_orig.is16());
    // The largest finite sample, 1, sets the shift (15); Inf saturates, -Inf and NaN are 0.
    Image16 want(2, 2, 1);
    want.data = {65535, 32768, 0, 0};
    EXPECT_EQ(got.im_orig.u16, want);
}

// A sample file of 2 GiB + 16 bytes of 8-bit samples (sparse: it costs no disk). Its rows
// overflowed an int and the reader aborted; now the picture is refused before it is read.
TEST_F(HostileRaw, ASampleFileBeyondThePixelLimitIsRefusedUnread) {
    write_file(ini, hostile("rdraw_uint8_one_column.ini"));
    write_file(at("big.rrr"), "");
    fs::resize_file(at("big.rrr"), (uint64_t{2} << 30) + 16);
    LoadedImage got;
    const long grown = test::peak_growth_mb([&] {
        got = read_image(at("big.rrr"), true, true, ini);
        if (!got.im_orig.empty()) std::_Exit(1);
    });
    EXPECT_GE(grown, 0) << "the reader ended normally and read nothing";
    EXPECT_LT(grown, 100);
    got = read_image(at("big.rrr"), true, true, ini);
    EXPECT_TRUE(got.im_orig.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines.at(1), "It holds more samples than the limit of 300 megapixels");
}

// A picture of 16 MB of 8-bit samples is read into one array of its own size, whatever the
// settings ask for. Read as doubles it held the file's bytes, the doubles and a zero-filled
// array that replaced them (272 MB); balanced and levelled, a copy in doubles (144 MB).
TEST_F(HostileRaw, SamplesTakeOnlyThePicturesOwnArray) {
    constexpr size_t kSide = 4096;
    std::string samples(kSide * kSide, '\0');
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = char((i * 7 + i / kSide) % 251);
    write_file(at("big.rrr"), samples);
    const struct {
        const char* name;
        const char* rdraw;
        bool by_rows;
        int shift;  // doubles are shifted to 16 bits, then kept in 8: every sample but 0 saturates
    } cases[] = {
        {"as doubles", "precision = uint8\n", true, 0},
        {"as doubles, not transposed", "precision = uint8\ntranspose = 0\n", false, 0},
        {"as doubles with the automatic shift", "precision = uint8\nbitshift_num = -99\n", true, 8},
        {"8 bits balanced and levelled", "precision = uint8=>uint8\nwhitebal = 2\nwhitelvl = 2\n", true, 0},
        {"8 bits, automatic shift, not transposed", "precision = *uint8\nbitshift_num = -99\ntranspose = 0\n", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(ini, std::string("[rdraw]\nwidth = 4096\nheight = 4096\n") + c.rdraw);
        const long grown = test::peak_growth_mb([&] {
            const LoadedImage got = read_image(at("big.rrr"), true, true, ini);
            const Image8& im = got.im_orig.u8;
            if (got.im_orig.is16() || im.rows != int(kSide) || im.cols != int(kSide)) std::_Exit(1);
            // The stored rows are the image's rows, or its columns; balancing and levelling
            // only scale them.
            const size_t r = 1234, col = 3071;
            const size_t i = c.by_rows ? r * kSide + col : col * kSide + r;
            const int want = std::min(255, int(uint8_t(samples[i])) << c.shift);
            if (std::string(c.rdraw).find("whitebal") == std::string::npos && im(int(r), int(col)) != want)
                std::_Exit(2);
        });
        EXPECT_GE(grown, 0) << "the reader ended normally with the right picture";
        EXPECT_LT(grown, test::peak_bound_mb(2 * 16 + 8)) << "MB for a picture of 16 MB";
    }
    EXPECT_TRUE(boxes().empty());
}

// A 1 x 1 picture behind 500,000,000 skipped samples (a sparse file of 1 GB): the skipped
// samples are passed over, not read, and the pixel limit holds for the picture alone.
TEST_F(HostileRaw, SkippedSamplesAreNeverRead) {
    write_file(ini, "[rdraw]\nwidth = 1\nheight = 1\nprecision = uint16\nnskip = 500000000\n");
    const uint64_t skipped_bytes = uint64_t{500000000} * 2;
    write_file(at("far.rrr"), "");
    fs::resize_file(at("far.rrr"), skipped_bytes);
    {
        std::ofstream(at("far.rrr"), std::ios::binary | std::ios::app) << std::string("\x34\x12", 2);
    }
    ASSERT_EQ(fs::file_size(at("far.rrr")), skipped_bytes + 2);
    LoadedImage got;
    const long grown = test::peak_growth_mb([&] {
        got = read_image(at("far.rrr"), true, true, ini);
        if (got.im_orig.empty()) std::_Exit(1);
    });
    EXPECT_GE(grown, 0) << "the reader ended normally with the picture";
    EXPECT_LT(grown, 50) << "MB taken for one sample";
    got = read_image(at("far.rrr"), true, true, ini);
    Image16 want(1, 1, 1);
    want.data = {0x1234};
    EXPECT_EQ(got.im_orig.u16, want);
    EXPECT_TRUE(boxes().empty());

    // Skips past the end: refused with the file's count, nothing read.
    write_file(ini, "[rdraw]\nwidth = 1\nnskip = 2000000000\n");
    got = read_image(at("far.rrr"), true, true, ini);
    EXPECT_TRUE(got.im_orig.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines.at(1), "It holds 500000001 samples, fewer than the 2000000000 to skip at its start");
}

TEST_F(HostileRaw, AFifoAsRawFileSampleFileOrSensorDumpIsRefusedAtOnce) {
    write_file(ini, "[rdraw]\nextension = rrr\n");
    test::FakeConverter fake{dir / "program"};
    for (const char* name : {"pipe.rrr", "pipe.apr", "pipe.png", "pipe.cr2"}) {
        SCOPED_TRACE(name);
        dlg.shown.clear();
        const std::string fifo = at(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        auto done = std::async(std::launch::async, [&] { return read_image(fifo, true, false, ini); });
        const bool in_time = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!in_time) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_TRUE(in_time) << "the read blocked";
        EXPECT_TRUE(done.get().im_orig.empty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].lines.back(), "Not a regular file");
    }
}

// The copy of a sensor dump goes beside it under a free name: a link of the usual name to a
// user's file is left alone, and so is the file.
TEST_F(HostileRaw, TheSensorDumpCopyNeverReplacesAFile) {
    write_file(at("frame.apr"), "");
    fs::resize_file(at("frame.apr"), uint64_t{2592} * 1944 * 2);
    fs::create_symlink(victim, at("frame.apr.png"));
    const LoadedImage got = read_image(at("frame.apr"), true, true, ini);
    ASSERT_FALSE(got.im_orig.empty());
    EXPECT_EQ(read_file(victim), victim_bytes);
    EXPECT_TRUE(fs::is_symlink(at("frame.apr.png")));
    EXPECT_EQ(read_image_file(at("frame.apr-1.png")).image.u16, got.im_orig.u16);
}

// A raw file whose name is not UTF-8 reaches the converter byte for byte.
TEST_F(HostileRaw, ARawFileNamedInBytesThatAreNotUtf8IsConverted) {
    test::FakeConverter fake{dir / "program"};
    const std::string name = "IMG_\xe9\xff.CR2";
    write_file(at(name), "raw bytes");
    const LoadedImage got = read_image(at(name), true, false, ini);
    EXPECT_EQ(got.im_orig.u16, fake.tiff.u16) << (boxes().empty() ? "" : boxes()[0].lines.at(1));
    ASSERT_FALSE(fake.args().empty());
    EXPECT_EQ(fs::path(fake.args().back()).filename().string(), name);
}

}  // namespace
}  // namespace cw
