/*
 * Drives read_image on small files written into a temporary folder and compares the returned
 * picture, format word and info records with what was written, together with the dialogs shown and
 * the console lines. The fixture holds the shared state: the folder, the settings file, the
 * scripted dialogs and the captured log. Dialogs and log lines pile up across reads, so loops that
 * count boxes clear them before each case. The tests go from the choice of reader by extension,
 * through raw sample settings and failures, to averaging several files and saving the result.
 * lookup_raw_samples is also called directly, to see the settings it picks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "image_input/raw_convert.h"
#include "image_input/raw_samples.h"
#include "image_input/read_image.h"
#include "platform/core/log.h"
#include "platform/ui/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/image_fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::pattern8;
using test::pattern16;


// Both lines are compared whole with the box's text, so a change of wording in the reader must be
// repeated here. The name is the bare file name without its folder.
std::vector<std::string> kUnknownLines(const std::string& name) {
    return {"Valid extensions: tif, tiff, jpg, jpeg, png, bmp, hdf, pcx, xwd, ppm, pgm.",
            "Read will fail if " + name + " is not an image file."};
}

// Every test: a settings file, the scripted dialogs and the console captured.
class ReadImage : public ::testing::Test {
public:
    // Must stay ahead of ini: members are initialised in the order of declaration, and ini's
    // initialiser already asks dir for a path.
    TempDir dir;
    std::string ini = (dir / "chromaweave.ini").string();
    ScriptedDialogs dlg;
    LogCapture console;

    // The settings have no [rdraw] section, so raw sample lookups fall back to the default format
    // unless a test overwrites the file.
    void SetUp() override { test::write_file(ini, "[gamut]\nmode = 1\n"); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // The format must be given when the name does not settle it, as for "scan" or "notes.xyz". A
    // failed ASSERT_TRUE leaves only this helper: the test is marked failed but runs on.
    void write(const ImageArray& img, const std::string& name, ImageWriteOptions opt = {},
               const std::string& format = "") {
        const ImageIoOutcome w = write_image_file(img, at(name), format, opt);
        ASSERT_TRUE(w.ok()) << name << ": " << w.error;
    }
    LoadedImage read(const std::string& name, bool nomsg = false) {
        return read_image(at(name), nomsg, true, ini);
    }
    std::vector<ShownDialog> boxes() const { return dlg.of_kind("message"); }
    // A progress window shown without any line makes at(0) throw, which fails the test instead of
    // being passed over.
    std::vector<std::string> progress_texts() const {
        std::vector<std::string> out;
        for (const ShownDialog& s : dlg.of_kind("progress")) out.push_back(s.lines.at(0));
        return out;
    }
};

// ---- the dispatch table ---------------------------------------------------------------------

struct DispatchCase {
    std::string file;
    // Creates the file. It gets the bare name and reaches the folder through the fixture, so the
    // table can be built before any file exists.
    std::function<void(ReadImage&, const std::string&)> make;
    // The extension as returned: lower case, without the dot, and "" when the reader does not know
    // it.
    std::string fmt;
    // With an empty box_title too, an empty want only asks for some picture, as in the padded TIFF
    // rows.
    ImageArray want;                   // empty: nothing is returned
    std::string progress;              // the loading text, "" when none is shown
    std::string box_title;             // the one box shown, "" when none
    std::vector<std::string> box_lines;
    // One record per page, so the two-page TIFF expects 2; sensor dumps and headerless samples
    // expect 0.
    size_t info_records = 1;
};

void make_lzw(ReadImage& t, const std::string& name) {
    ImageWriteOptions lzw;
    lzw.tiff_compression = "lzw";
    t.write(pattern8(23, 37, 3), name, lzw, "tif");
}

// A small TIFF padded to `size` bytes: the shape of a Phase One raw file when small enough,
// large enough and made by "Phase".
std::function<void(ReadImage&, const std::string&)> raw_like_tiff(int w, int h, long long size,
                                                                  std::string make) {
    // Captures by value, since the returned function runs long after w, h, size and make are gone.
    // Measured against 300 x 200, 12000000 bytes, "Phase One" and .tif, each table row that calls
    // this changes a single thing: the make, the width, the height, the size or the extension.
    return [=](ReadImage& t, const std::string& name) {
        ImageWriteOptions opt;
        opt.tiff_make = make;
        t.write(pattern8(h, w, 1), name, opt, "tif");
        // Grows the file only after the picture is written: the added bytes lie behind the TIFF
        // data, so the offsets in it still hold and the picture decodes as before.
        fs::resize_file(t.at(name), static_cast<uintmax_t>(size));
    };
}

// The text for a read of a single file. The two blanks before the tail are part of the expected
// string.
std::string loading(const std::string& tail) { return "Loading image file 1 of 1:  " + tail; }

// Each row is made, read and checked in turn. A row fixes the format word, the pixels, the number
// of info records, the progress text and the one box, so a file sent to the wrong reader shows up
// in at least one of them.
TEST_F(ReadImage, EachExtensionTakesItsRoad) {
    const Image8 rgb = pattern8(23, 37, 3);
    const Image8 grey = pattern8(23, 37, 1);
    const Image16 rgb16 = pattern16(23, 37, 3);
    const Image16 grey16 = pattern16(23, 37, 1);
    // Takes the picture and format by value and copies them into the lambda, because the
    // parameters end with the call while the table keeps the function.
    auto plain = [](ImageArray img, std::string format = "") {
        return [img, format](ReadImage& t, const std::string& name) {
            t.write(img, name, {}, format);
        };
    };
    // Patterns are made as rows, columns, channels, but the text gives width first: pattern8(23,
    // 37, 3) reads as "37 X 23".
    const std::string size = "37 X 23 pixels...";
    const std::string lzw = "LZW file compression is not supported";
    const std::vector<test::Rgb> palette = {{255, 0, 0}, {0, 0, 255}, {10, 200, 30}};
    // One row of three pixels with the channels side by side. Index 2 gives 10, 200, 30, index 0
    // gives 255, 0, 0 and index 1 gives 0, 0, 255, in the order the GIF stores them.
    Image8 palette_colours(1, 3, 3);  // indices 2, 0, 1
    palette_colours.data = {10, 200, 30, 255, 0, 0, 0, 0, 255};

    // The [&] lambdas refer to locals of this test, so the table must not outlive it. In the
    // samples.rrr row the file holds the three bytes of "raw": the first two form one
    // little-endian sample, 114 + 97 * 256 = 24946, and the third is left over.
    const std::vector<DispatchCase> cases = {
        {"rgb.tif", plain(rgb), "tif", rgb, loading(size), "", {}},
        {"grey16.tif", plain(grey16), "tif", grey16, loading(size), "", {}},
        {"upper.TIF", plain(rgb16, "tif"), "tif", rgb16, loading(size), "", {}},
        {"lzw.tif", make_lzw, "tif", {}, "", "File Error", {lzw}},
        {"lzw.tiff", make_lzw, "tiff", {}, "", "File Error", {lzw}},
        {"lzw.TIF", make_lzw, "tif", {}, "", "File Error", {lzw}},
        {"deflate.tif",
         [&](ReadImage& t, const std::string& name) {
             ImageWriteOptions o;
             // The counterpart of the LZW rows: a compressed TIFF is not refused as such, only LZW
             // is.
             o.tiff_compression = "deflate";
             t.write(rgb, name, o);
         },
         "tif", rgb, loading(size), "", {}},
        // Several pages: no size and no LZW test; the first page is read, every page described.
        {"pages_lzw.tif",
         [&](ReadImage& t, const std::string& name) {
             ImageWriteOptions o;
             o.tiff_compression = "lzw";
             // The first page is 16-bit colour and the second 8-bit grey, so returning the wrong
             // page changes both depth and channels. ASSERT_TRUE returns from the lambda, which
             // therefore has to return void.
             ASSERT_TRUE(write_tiff_pages({rgb16, grey}, t.at(name), o).ok());
         },
         "tif", rgb16, loading("non-standard header..."), "", {}, 2},
        // Phase One raw TIFFs go to the raw converter (the raw conversion tests); anything short
        // of all four signs is a TIFF.
        {"leaf.tif", raw_like_tiff(300, 200, 12000000, "Leaf Aptus"), "tif", Image8(),
         loading("300 X 200 pixels..."), "", {}},
        {"wide.tif", raw_like_tiff(400, 200, 12000000, "Phase One"), "tif", Image8(),
         loading("400 X 200 pixels..."), "", {}},
        {"tall.tif", raw_like_tiff(300, 300, 12000000, "Phase One"), "tif", Image8(),
         loading("300 X 300 pixels..."), "", {}},
        {"small.tif", raw_like_tiff(300, 200, 10000000, "Phase One"), "tif", Image8(),
         loading("300 X 200 pixels..."), "", {}},
        {"short_make.tif", raw_like_tiff(300, 200, 12000000, "Phas"), "tif", Image8(),
         loading("300 X 200 pixels..."), "", {}},
        {"phase.tiff", raw_like_tiff(300, 200, 12000000, "Phase One"), "tiff", Image8(),
         loading("300 X 200 pixels..."), "", {}},
        {"rgb.png", plain(rgb), "png", rgb, loading(size), "", {}},
        {"rgb16.png", plain(rgb16), "png", rgb16, loading(size), "", {}},
        {"grey16.png", plain(grey16), "png", grey16, loading(size), "", {}},
        {"rgb.bmp", plain(rgb), "bmp", rgb, loading(size), "", {}},
        {"rgb.ppm", plain(rgb), "ppm", rgb, loading(size), "", {}},
        {"rgb16.ppm", plain(rgb16), "ppm", rgb16, loading(size), "", {}},
        {"grey.pgm", plain(grey), "pgm", grey, loading(size), "", {}},
        {"grey16.pgm", plain(grey16), "pgm", grey16, loading(size), "", {}},
        {"palette.gif",
         [&](ReadImage& t, const std::string& name) {
             test::write_file(t.at(name), test::handmade_gif(3, 1, palette, {2, 0, 1}));
         },
         "gif", palette_colours, loading("3 X 1 pixels..."), "", {}},
        // A PNG under a name the reader does not know: a warning, then the content decides.
        {"notes.xyz", plain(rgb, "png"), "", rgb, loading(size), "Unknown file format: xyz",
         kUnknownLines("notes.xyz")},
        {"scan", plain(rgb16, "tif"), "", rgb16, loading(size), "Unknown file format: ",
         kUnknownLines("scan")},
        // Sensor dumps too short for their fixed size are refused.
        {"sensor.apr", [](ReadImage& t, const std::string& n) { test::write_file(t.at(n), "raw"); },
         "apr", {}, loading("non-standard header..."), "File Error",
         {"Cannot read the sensor dump " + at("sensor.apr"),
          "It holds 1 samples; a .apr dump holds 2592 x 1944"}, 0},
        {"sensor.RRW", [](ReadImage& t, const std::string& n) { test::write_file(t.at(n), "raw"); },
         "rrw", {}, loading("non-standard header..."), "File Error",
         {"Cannot read the sensor dump " + at("sensor.RRW"),
          "It holds 0 samples; a .rrw dump holds 4896 x 2580"}, 0},
        // "rrr" is the headerless extension when the settings name none: one sample of 1 x 1.
        {"samples.rrr", [](ReadImage& t, const std::string& n) { test::write_file(t.at(n), "raw"); },
         "rrr", Image16(1, 1, 1, uint16_t('r' | 'a' << 8)), loading(""), "", {}, 0},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared before the file is made, so that the counts below belong to this row's read
        // alone.
        dlg.shown.clear();
        console.clear();
        c.make(*this, c.file);
        const LoadedImage got = read(c.file);
        EXPECT_EQ(got.fmt, c.fmt);
        if (!c.want.empty()) {
            EXPECT_EQ(got.im_orig.is16(), c.want.is16());
            // Both buffers are compared, not just the one in use, so a picture that also carried
            // data of the other depth would fail.
            EXPECT_EQ(got.im_orig.u8, c.want.u8);
            EXPECT_EQ(got.im_orig.u16, c.want.u16);
        } else if (c.box_title.empty()) {
            EXPECT_FALSE(got.im_orig.empty()) << "read as an image";
        } else if (c.box_title != "Unknown file format: ") {
            EXPECT_TRUE(got.im_orig.empty());
        }
        // Asserted because im_info[0] is read next. A failure here ends the whole test, and the
        // rows after it do not run.
        ASSERT_EQ(got.im_info.size(), c.info_records);
        if (c.info_records > 0) {
            EXPECT_EQ(got.im_info[0].Filename, at(c.file));
            // Compared with the size on disk, so for a padded TIFF the padding counts too.
            EXPECT_EQ(got.im_info[0].FileSize, (long long)fs::file_size(at(c.file)));
        }
        const std::vector<std::string> progress = progress_texts();
        // LZW files are refused before a progress window opens. In the other rows one window opens
        // and is closed once, even when the read then fails, as with the sensor dumps.
        if (c.progress.empty()) {
            EXPECT_TRUE(progress.empty());
        } else {
            EXPECT_EQ(progress, std::vector<std::string>{c.progress});
            EXPECT_EQ(dlg.of_kind("progress_close").size(), 1u);
        }
        const std::vector<ShownDialog> shown = boxes();
        if (c.box_title.empty()) {
            // The streamed title is evaluated only when the expectation fails, that is when a box
            // exists, so at(0) does not throw on an empty list.
            EXPECT_TRUE(shown.empty()) << shown.at(0).title;
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, c.box_title);
            EXPECT_EQ(shown[0].lines, c.box_lines);
            EXPECT_TRUE(shown[0].modal) << "no other window takes input while it is open";
            EXPECT_EQ(shown[0].kind, "message") << "the reader does not wait for its boxes";
            EXPECT_EQ(shown[0].icon, c.box_title == "File Error" ? MsgIcon::Error : MsgIcon::Warn);
        }
        if (!c.box_lines.empty() && c.box_lines[0] == lzw) {
            EXPECT_EQ(console.lines(), std::vector<std::string>{"File error: " + lzw});
        }
    }
}

// The format word follows the file's extension, so .JPEG gives "jpeg", while the info record says
// "jpg" for both. Only the dimensions are compared, since JPEG compression does not keep pixel
// values exactly.
TEST_F(ReadImage, JpegExtensionsKeepTheirWord) {
    const Image8 img = pattern8(16, 24, 3);
    write(img, "a.JPG", {}, "jpg");
    write(img, "b.JPEG", {}, "jpg");
    for (const auto& [name, fmt] : {std::pair{"a.JPG", "jpg"}, std::pair{"b.JPEG", "jpeg"}}) {
        SCOPED_TRACE(name);
        const LoadedImage got = read(name);
        EXPECT_EQ(got.fmt, fmt);
        EXPECT_EQ(got.im_orig.rows(), 16);
        EXPECT_EQ(got.im_orig.cols(), 24);
        EXPECT_EQ(got.im_orig.chans(), 3);
        ASSERT_EQ(got.im_info.size(), 1u);
        EXPECT_EQ(got.im_info[0].Format, "jpg");
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReadImage, SixteenBitValuesSurviveReadAndWrite) {
    const Image16 rgb = pattern16(9, 11, 3);
    const Image16 grey = pattern16(9, 11, 1);
    for (const std::string name : {"a.png", "a.tif", "a.ppm", "g.png", "g.tif", "g.pgm"}) {
        SCOPED_TRACE(name);
        // The first letter of the name chooses the picture: "g" names get one channel, which .pgm
        // requires, and "a" names get three, which .ppm requires.
        const Image16& img = name[0] == 'g' ? grey : rgb;
        write(img, name);
        const LoadedImage first = read(name);
        ASSERT_TRUE(first.im_orig.is16());
        EXPECT_EQ(first.im_orig.u16, img);
        // Written again from what was read, and read once more.
        const std::string again = "again_" + name;
        // Writes the picture that came back from the reader, not the original, to show that a
        // loaded image can be passed to the writer as it is.
        write(first.im_orig, again);
        EXPECT_EQ(read(again).im_orig.u16, img);
    }
}

// ---- settings of raw sample files -------------------------------------------------------------

TEST_F(ReadImage, RawSampleExtensionsComeFromTheSettings) {
    // Widths pair with extensions by position: rrr gets 640 and raw2 gets 320. The third word,
    // png, has no width, which does not matter because .png files are not read as raw samples.
    test::write_file(ini, "[rdraw]\nextension = rrr raw2 png\nwidth = 640 320\n");
    // Seven bytes make three 16-bit samples with one byte left over, hence the "3 samples" in the
    // message.
    test::write_file(at("a.raw2"), "samples");
    // The upper-case name must match the word raw2, which shows that the extension is lower-cased
    // before the lookup.
    test::write_file(at("b.RAW2"), "samples");
    write(pattern8(4, 5, 3), "c.png");
    test::write_file(at("d.rrr"), "samples");

    // Three samples: fewer than one row of 640 or 320.
    for (const char* name : {"a.raw2", "b.RAW2", "d.rrr"}) {
        SCOPED_TRACE(name);
        dlg.shown.clear();
        const LoadedImage got = read(name);
        EXPECT_TRUE(got.im_orig.empty());
        EXPECT_TRUE(got.im_info.empty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].lines.at(0), "Cannot read the raw sample file " + at(name));
        EXPECT_EQ(boxes()[0].lines.at(1),
                  std::string("It holds 3 samples, fewer than one row of ") +
                      (name[0] == 'd' ? "640" : "320"));
    }
    // A standard extension never reaches the raw sample road.
    dlg.shown.clear();
    EXPECT_EQ(read("c.png").im_orig.u8, pattern8(4, 5, 3));
    EXPECT_TRUE(boxes().empty());

    // Not among the words: an unknown extension after all.
    test::write_file(ini, "[rdraw]\nextension = raw2\n");
    dlg.shown.clear();
    // The default .rrr format applies only while the settings name no extension; once they list
    // raw2 alone, .rrr is unknown.
    EXPECT_TRUE(read("d.rrr").im_orig.empty());
    // At least one, because the unknown-extension warning comes first and the failing read of the
    // content may add an error box after it.
    ASSERT_GE(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Unknown file format: rrr");
}

TEST_F(ReadImage, RawSampleFormatIsTakenAtTheWordsPosition) {
    // Four words with lists of different lengths. raw2 is second, so it takes the second item of
    // each list; height has a single item and is therefore reported missing.
    test::write_file(ini,
                     "[rdraw]\nextension = rrr raw2 dup dup\nwidth = 640 320 1 2\nheight = 480\n"
                     "precision = uint16=>uint16 uint8=>uint8\nendian_str = ieee-le ieee-be\n"
                     "nskip = 0 16\nsavefmt = 2\n");
    const std::optional<RawSampleMatch> raw2 = lookup_raw_samples(ini, "raw2");
    ASSERT_TRUE(raw2);
    EXPECT_EQ(raw2->rdraw.width, 320);
    EXPECT_EQ(raw2->rdraw.missing, std::vector<std::string>{"height"})
        << "a key with fewer items than the format's position refuses the format";
    EXPECT_EQ(raw2->rdraw.precision, "uint8=>uint8");
    EXPECT_EQ(raw2->rdraw.endian_str, "ieee-be");
    EXPECT_EQ(raw2->rdraw.nskip, 16);
    // savefmt also has a single item, yet it is not listed as missing: its 2 applies to raw2 as
    // well and gives "png".
    EXPECT_EQ(raw2->save, "png");
    const std::optional<RawSampleMatch> dup = lookup_raw_samples(ini, "dup");
    ASSERT_TRUE(dup);
    // dup stands third and fourth, with widths 1 and 2.
    EXPECT_EQ(dup->rdraw.width, 2) << "the last of two equal words wins";
    EXPECT_FALSE(lookup_raw_samples(ini, "RAW2")) << "the caller lower-cases the extension";
    // No settings file reads as an empty section: the default format (.rrr) and no other.
    const std::optional<RawSampleMatch> fallback = lookup_raw_samples(at("missing.ini"), "rrr");
    ASSERT_TRUE(fallback);
    // Compared with a default-constructed format, not a number, so the test follows a change of
    // the default.
    EXPECT_EQ(fallback->rdraw.width, RawSampleFormat{}.width);
    EXPECT_FALSE(lookup_raw_samples(at("missing.ini"), "raw2"));
    // A settings file that cannot be read gives no format.
    fs::create_directory(at("folder.ini"));
    EXPECT_FALSE(lookup_raw_samples(at("folder.ini"), "rrr"));
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(ReadImage, UnreadableFilesGiveAnErrorBoxNamingTheFile) {
    write(pattern8(40, 50, 3), "good.png");
    const std::string png = test::read_file(at("good.png"));
    // The first half keeps the start of a valid PNG, so the file is recognised and fails only
    // while its pixels are decoded.
    test::write_file(at("half.png"), png.substr(0, png.size() / 2));
    test::write_file(at("text.jpg"), "this is not a picture");
    // The header promises 10 * 10 * 3 = 300 bytes of pixels and 10 follow.
    test::write_file(at("cut.ppm"), "P6\n10 10\n255\n" + std::string(10, 'x'));
    // A TIFF header whose directory offset, 0x0FFFFFF0, lies far beyond the 8 bytes of the file.
    // The length is given because the string contains a zero byte, at which a plain literal would
    // stop.
    test::write_file(at("bad.tif"), std::string("II*\0\xF0\xFF\xFF\x0F", 8));
    test::write_file(at("garbage.xyz"), "no picture here");
    test::write_file(at("old.pcx"), std::string("\x0A\x05\x01\x08", 4) + std::string(124, '\0'));
    test::write_file(at("old.hdf"), "plain bytes");
    test::write_file(at("old.xwd"), "plain bytes");
    // The path exists and has a known extension but is a folder, a different failure from
    // missing.bmp, which is never created.
    fs::create_directory(at("folder.png"));

    const struct {
        // reason is a fragment looked for in the second line of the box. An empty one is found in
        // any text, so those rows leave the wording open.
        std::string name, fmt, reason;
    } cases[] = {
        {"half.png", "png", "truncated"},
        {"text.jpg", "jpg", ""},
        {"cut.ppm", "ppm", "truncated"},
        {"bad.tif", "tif", ""},
        {"missing.bmp", "bmp", "not found"},
        {"folder.png", "png", ""},
        {"garbage.xyz", "", ""},
        {"old.pcx", "pcx", "PCX image files is not supported"},
        {"old.hdf", "hdf", "HDF image files is not supported"},
        {"old.xwd", "xwd", "XWD image files is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.shown.clear();
        console.clear();
        const LoadedImage got = read(c.name);
        EXPECT_TRUE(got.im_orig.empty());
        EXPECT_EQ(got.fmt, c.fmt);
        const std::vector<ShownDialog> shown = boxes();
        ASSERT_FALSE(shown.empty());
        // The last box, since garbage.xyz first shows the unknown-extension warning and only then
        // the error.
        const ShownDialog& err = shown.back();
        EXPECT_EQ(err.title, "File Error");
        EXPECT_EQ(err.icon, MsgIcon::Error);
        ASSERT_EQ(err.lines.size(), 2u);
        EXPECT_EQ(err.lines[0], "Cannot read the image file " + at(c.name));
        EXPECT_NE(err.lines[1].find(c.reason), std::string::npos) << err.lines[1];
        EXPECT_TRUE(console.contains("File error: cannot read " + at(c.name)));
        // The progress window opened for the read is closed again.
        EXPECT_EQ(dlg.of_kind("progress").size(), dlg.of_kind("progress_close").size());
    }
}

// The picture itself is readable, so the empty settings path alone stops the read. That is
// stricter than a settings file that does not exist, which lookup_raw_samples treats as an empty
// section.
TEST_F(ReadImage, NoSettingsPathNoRead) {
    write(pattern8(4, 4, 3), "a.png");
    const LoadedImage got = read_image(at("a.png"), false, true, "");
    EXPECT_TRUE(got.im_orig.empty());
    EXPECT_TRUE(got.im_info.empty());
    EXPECT_EQ(got.fmt, "");
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Whoops! No ini file for read_image!"});
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(ReadImage, NomsgShowsNoProgressButKeepsBoxesAndConsole) {
    write(pattern8(4, 4, 3), "a.png");
    make_lzw(*this, "b.tif");
    EXPECT_FALSE(read("a.png", true).im_orig.empty());
    EXPECT_TRUE(read("b.tif", true).im_orig.empty());
    EXPECT_TRUE(dlg.of_kind("progress").empty());
    // The dialogs are not cleared between the two reads, so this also shows that the successful
    // one brought up no box.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "File Error");
    EXPECT_TRUE(console.contains("File error: LZW file compression is not supported"));
}

// ---- several files averaged -------------------------------------------------------------------

TEST_F(ReadImage, SeveralFilesAverageToEightBits) {
    // An 8-bit value v corresponds to v * 257 in 16 bits, as 255 * 257 = 65535. So 201 * 257
    // stands for 201, and the mixed row averages 100 and 201 to 150.5, giving 151. In the extremes
    // row 65535 and 0 average to 127.5, giving 128.
    const struct {
        std::string name;
        ImageArray first, second;
        uint8_t want;
    } cases[] = {
        {"8-bit", Image8(2, 3, 3, 100), Image8(2, 3, 3, 201), 151},    // 150.5 rounds up
        {"16-bit", Image16(2, 3, 3, 100 * 257), Image16(2, 3, 3, 201 * 257), 151},
        {"16-bit extremes", Image16(2, 3, 1, 65535), Image16(2, 3, 1, 0), 128},
        // 100.598 and 100.300 average to 100.449: rounded once, not file by file (101 + 100)
        {"16-bit fractions", Image16(2, 3, 3, 25854), Image16(2, 3, 3, 25777), 100},
        {"mixed", Image8(2, 3, 3, 100), Image16(2, 3, 3, 201 * 257), 151},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.shown.clear();
        // Both names are reused by every row, so each write replaces the file of the row before.
        write(c.first, "one.png");
        write(c.second, "two.tif");
        const LoadedImage got =
            read_image(dir.path().string() + "/", false, true, ini, {"one.png", "two.tif"});
        // The average is 8-bit even when both inputs are 16-bit.
        ASSERT_FALSE(got.im_orig.is16());
        ASSERT_EQ(got.im_orig.u8.rows, 2);
        ASSERT_EQ(got.im_orig.u8.cols, 3);
        ASSERT_EQ(got.im_orig.u8.chans, c.first.chans());
        for (uint8_t v : got.im_orig.u8.data) ASSERT_EQ(v, c.want);
        // The format word and the single info record come from the last file read, not the first.
        EXPECT_EQ(got.fmt, "tif");
        ASSERT_EQ(got.im_info.size(), 1u);
        EXPECT_EQ(got.im_info[0].Filename, at("two.tif"));
        EXPECT_EQ(progress_texts(), (std::vector<std::string>{
                                        "Loading image file 1 of 2:  3 X 2 pixels...",
                                        "Loading image file 2 of 2:  3 X 2 pixels..."}));
        EXPECT_TRUE(boxes().empty());
    }
}

// The first file is good in every row, so the failure comes when a picture has already been read.
// The second file is refused as LZW, differs in size (3 x 2 against 2 x 3), differs in channels,
// or cannot be decoded.
TEST_F(ReadImage, AFailingLaterFileGivesNothing) {
    write(Image8(2, 3, 3, 50), "one.png");
    make_lzw(*this, "lzw.tif");
    write(Image8(3, 2, 3, 50), "other_size.png");
    write(Image8(2, 3, 1, 50), "grey.png");
    test::write_file(at("broken.png"), "not a png");
    const struct {
        std::string second, title;
    } cases[] = {{"lzw.tif", "File Error"},
                 {"other_size.png", "File Error"},
                 {"grey.png", "File Error"},
                 {"broken.png", "File Error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        dlg.shown.clear();
        // A save path is passed so that the check below means something: without one, no file
        // could appear anyway.
        const std::string save = at("avg.png");
        const LoadedImage got = read_image(dir.path().string() + "/", false, true, ini,
                                           {"one.png", c.second}, save);
        EXPECT_TRUE(got.im_orig.empty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, c.title);
        EXPECT_FALSE(fs::exists(save)) << "no average is written";
    }
}

TEST_F(ReadImage, TheAverageIsSavedByItsExtension) {
    write(Image8(2, 3, 3, 100), "one.png");
    write(Image8(2, 3, 3, 201), "two.png");
    const Image8 want(2, 3, 3, 151);
    // The two unwritten rows fail at different points: .bmp is turned down before a saving window
    // opens, while the missing folder is noticed only after "Saving png file..." is shown.
    const struct {
        std::string save, progress;
        bool written;
    } cases[] = {
        {"avg.png", "Saving png file...", true},
        {"avg.TIFF", "Saving tiff file...", true},
        {"avg.jpg", "Saving JPEG file...", true},
        {"avg.bmp", "", false},
        {"no_folder/avg.png", "Saving png file...", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        dlg.shown.clear();
        console.clear();
        const std::string save = at(c.save);
        const LoadedImage got = read_image(dir.path().string() + "/", false, true, ini,
                                           {"one.png", "two.png"}, save);
        EXPECT_EQ(got.im_orig.u8, want) << "the average is returned whether or not it is saved";
        std::vector<std::string> progress = progress_texts();
        // When no saving text is expected, the last progress text must still be that of the second
        // load.
        EXPECT_EQ(progress.back(), c.progress.empty() ? "Loading image file 2 of 2:  3 X 2 pixels..."
                                                      : c.progress);
        EXPECT_EQ(fs::exists(save), c.written);
        if (c.written) {
            EXPECT_EQ(console.lines().back(), "Save " + save);
            EXPECT_TRUE(boxes().empty());
            const ImageReadResult back = read_image_file(save);
            ASSERT_TRUE(back.ok()) << back.error;
            // The JPEG only has to be readable again, as its pixels may differ slightly from the
            // average.
            if (!c.save.ends_with(".jpg")) {
                EXPECT_EQ(back.image.u8, want);
            }
        } else {
            // The capital letter matters: "Save " is the success line, and a message with "Cannot
            // save" does not match it.
            EXPECT_FALSE(console.contains("Save "));
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].title, "File Error");
            EXPECT_EQ(boxes()[0].lines.at(0), "Cannot save " + save);
        }
    }
    // One file: nothing is averaged and nothing saved.
    const LoadedImage one = read_image(at("one.png"), false, true, ini, {"one.png"}, at("single.png"));
    EXPECT_EQ(one.im_orig.u8, Image8(2, 3, 3, 100));
    EXPECT_FALSE(fs::exists(at("single.png")));
}

// The good first picture is dropped, and the format word is that of the file that failed. The box
// title differs from the "File Error" of the other failures because .cr2 files go through the raw
// converter.
TEST_F(ReadImage, AFailingRawFileAmongSeveralGivesNothing) {
    write(Image8(2, 3, 3, 50), "one.png");
    test::write_file(at("two.cr2"), "raw");
    const LoadedImage got =
        read_image(dir.path().string() + "/", false, true, ini, {"one.png", "two.cr2"});
    EXPECT_TRUE(got.im_orig.empty());
    EXPECT_EQ(got.fmt, "cr2");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Raw Conversion Error");
}

}  // namespace
}  // namespace cw
