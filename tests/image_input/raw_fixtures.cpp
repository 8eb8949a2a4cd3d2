/*
 * Stands in for an external raw converter by writing a shell script to a folder under two program
 * names and pointing the program folder there. Each run of the script leaves its name, working
 * directory and arguments in text files beside it, which the accessors read back, and copies a
 * prepared image to the output. A second helper replaces the settings dialog with queued answers,
 * and a third writes a small synthetic DNG. Both fakes change shared settings in their
 * constructors and reset them in their destructors, so they must outlive the code under test.
 */
#include "tests/image_input/raw_fixtures.h"

#include <tiffio.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/shell/folders.h"
#include "settings/environment.h"
#include "tests/support/fixtures.h"

namespace cw::test {

namespace fs = std::filesystem;

namespace {

// Options choose the output type: -T wins over -D in either order, and neither gives .ppm. For
// shot.dng with -T, dcraw writes shot.tiff while dcraw_emu writes shot.dng.tiff. The argument file
// is truncated before the loop, so it exists even for a call without arguments.
const char* const kScript = R"(#!/bin/sh
here=$(dirname "$0")
prog=$(basename "$0")
printf '%s\n' "$prog" > "$here/program.txt"
pwd > "$here/cwd.txt"
: > "$here/args.txt"
last=
for a in "$@"; do printf '%s\0' "$a" >> "$here/args.txt"; last=$a; done
mode=$(cat "$here/mode" 2>/dev/null)
for a in "$@"; do
  case "$a" in -Y*) echo "Unknown option \"$a\"." >&2 ;; esac
done
case "$mode" in
  fail) echo "$last: Cannot decode file" >&2; echo "Unsupported format" >&2; exit 1 ;;
  silent) exit 0 ;;
esac
ext=.ppm
for a in "$@"; do
  if [ "$a" = "-D" ] && [ "$ext" = .ppm ]; then ext=.pgm; fi
  if [ "$a" = "-T" ]; then ext=.tiff; fi
done
if [ "$ext" = .pgm ] && [ "$prog" = dcraw_emu ]; then exit 2; fi
if [ "$prog" = dcraw_emu ]; then out="$last$ext"; else out="${last%.*}$ext"; fi
cp "$here/prepared$ext" "$out" || exit 3
echo "Writing data to $out ..." >&2
)";

// A file that cannot be opened gives an empty list, which program() and workdir() turn into an
// empty string.
std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

FakeConverter::FakeConverter(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    for (const char* name : {"dcraw", "dcraw_emu"}) {
        write_file(folder_ / name, kScript);
        // The script must be executable to be launched by name; replace also drops group and other
        // access.
        fs::permissions(folder_ / name, fs::perms::owner_all, fs::perm_options::replace);
    }
    Image16 t(6, 8, 3);
    // The modulo wraps the ramp: sample 65 is 66365 % 65536 = 829.
    for (size_t i = 0; i < t.data.size(); ++i) t.data[i] = uint16_t(i * 1021 % 65536);
    Image8 p(6, 8, 3);
    for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = uint8_t(i * 7 % 256);
    Image16 g(6, 8, 1);
    for (size_t i = 0; i < g.data.size(); ++i) g.data[i] = uint16_t(i * 4099 % 4096);
    // Throws if an image cannot be written, and runs before the program folder changes, so a
    // failed construction leaves that setting alone.
    prepare(t, p, g);
    set_program_folder(folder_.string());
    setroot();
}

FakeConverter::~FakeConverter() {
    set_program_folder("");
    setroot();
}

std::string FakeConverter::folder() const { return folder_.string() + "/"; }

void FakeConverter::set_mode(const std::string& mode) { write_file(folder_ / "mode", mode); }

void FakeConverter::prepare(const ImageArray& t, const ImageArray& p, const ImageArray& g) {
    tiff = t;
    ppm = p;
    pgm = g;
    for (const auto& [img, name] : {std::pair{&tiff, "prepared.tiff"}, std::pair{&ppm, "prepared.ppm"},
                                    std::pair{&pgm, "prepared.pgm"}}) {
        const ImageIoOutcome w = write_image_file(*img, (folder_ / name).string());
        if (!w.ok()) throw std::runtime_error("cannot prepare " + std::string(name) + ": " + w.error);
    }
}

bool FakeConverter::ran() const { return fs::exists(folder_ / "args.txt"); }
std::vector<std::string> FakeConverter::args() const {
    std::vector<std::string> out;
    std::ifstream in(folder_ / "args.txt", std::ios::binary);
    // Splitting on NUL keeps empty arguments and ones containing newlines intact.
    for (std::string a; std::getline(in, a, '\0');) out.push_back(a);
    return out;
}
std::string FakeConverter::program() const {
    const auto l = lines_of(folder_ / "program.txt");
    return l.empty() ? "" : l[0];
}
std::string FakeConverter::workdir() const {
    const auto l = lines_of(folder_ / "cwd.txt");
    return l.empty() ? "" : l[0];
}

// Forgets the last run, so ran() is false again; the mode and the prepared images stay.
void FakeConverter::clear() {
    for (const char* f : {"args.txt", "program.txt", "cwd.txt"}) fs::remove(folder_ / f);
}

DialogAnswers::DialogAnswers() {
    // The callback captures this, so the object must stay at its address until the destructor
    // restores the previous handler.
    previous_ = set_dcraw_params([this](const RawConverterSettings& dcraw) {
        shown.push_back(dcraw);
        // With no answer queued, the dialog is accepted unchanged.
        if (queue.empty()) return DcrawParamsResult{"OK", dcraw};
        Answer a = queue.front();
        queue.pop_front();
        RawConverterSettings edited = dcraw;
        if (a.edit) a.edit(edited);
        // Closing by the box discards the edit, though the edit function has still run.
        return DcrawParamsResult{a.caption, a.close_box ? dcraw : edited};
    });
}

DialogAnswers::~DialogAnswers() { set_dcraw_params(previous_); }

// Stays within 0 to 4095, matching the white level written below: row 60, column 12 gives 4104 %
// 4096 = 8.
uint16_t test_dng_sample(int r, int c) { return uint16_t((r * 61 + c * 37) % 4096); }

void write_test_dng(const fs::path& path, int width, int height) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("cannot write " + path.string());
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Puts the whole image in one strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(t, TIFFTAG_MAKE, "Chromaweave");
    TIFFSetField(t, TIFFTAG_MODEL, "Test");
    uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Chromaweave Test");
    uint16_t dim[2] = {2, 2};
    TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dim);
    uint8_t rggb[4] = {0, 1, 1, 2};
    TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, rggb);
    uint32_t white = 4095;
    TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white);
    float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, identity);
    float neutral[3] = {1, 1, 1};
    TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    std::vector<uint16_t> row(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) row[c] = test_dng_sample(r, c);
        if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(r), 0) < 0) {
            // The handle is a plain pointer, so it must be closed by hand before throwing.
            TIFFClose(t);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    TIFFClose(t);
}

}  // namespace cw::test
