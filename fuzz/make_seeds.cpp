// make_seeds <folder>: the seed corpora of the harnesses, one subfolder each, from real files
// (the system's profile sets, small pictures written by the program's own writer, the
// pictures of images/) and from every crafted input of tests/hostile/.
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image_io/image_io.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::vector<fs::path> files_under(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string e = it->path().extension().string();
        for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (it->is_regular_file(ec) && e == ext) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A small test picture: a ramp in each channel.
template <class T>
cw::Array3<T> ramp(int rows, int cols, int chans, int scale) {
    cw::Array3<T> a(rows, cols, chans);
    for (size_t i = 0; i < a.data.size(); ++i) a.data[i] = static_cast<T>((i * 37 * scale) % (255 * scale));
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const fs::path out = argv[1];
    const fs::path source = CW_SOURCE_DIR;
    const fs::path hostile = source / "tests" / "hostile";

    // Profiles: the system's sets (the header harness wants only the head of each).
    int n = 0;
    for (const fs::path& p : files_under("/usr/share/color/icc", ".icc")) {
        const std::string bytes = slurp(p);
        const std::string name = std::to_string(n++) + "_" + p.filename().string();
        put(out / "profile_header", name, bytes.substr(0, 1024));
        if (bytes.size() <= 65536)
            for (char mode : {'\0', '\1', '\2'}) put(out / "colour_engine", std::string(1, char('a' + mode)) + name, mode + bytes);
    }
    for (const fs::path& p : files_under(hostile, ".icc")) {
        put(out / "profile_header", p.filename().string(), slurp(p));
        put(out / "colour_engine", p.filename().string(), std::string(1, '\0') + slurp(p));
        put(out / "colour_engine", "text_" + p.filename().string(), "\3-t1 -i @ -b -o *LabD65\n" + slurp(p));
    }
    put(out / "colour_engine", "text_builtins", "\3-t3 -i *sRGB -p *XYZ -o *Lab -r2\n");

    // Pictures written by the program's own writer, the program's pictures, the crafted ones.
    const fs::path img = out / "image_reader";
    fs::create_directories(img);
    const cw::ImageArray pictures[] = {ramp<uint8_t>(6, 8, 3, 1), ramp<uint8_t>(5, 7, 1, 1),
                                       ramp<uint16_t>(6, 8, 3, 257), ramp<uint16_t>(5, 7, 1, 257)};
    int k = 0;
    for (const cw::ImageArray& p : pictures) {
        const std::string base = (img / ("p" + std::to_string(k++))).string();
        for (const char* c : {"none", "lzw", "deflate", "packbits"}) {
            cw::ImageWriteOptions o;
            o.tiff_compression = c;
            cw::write_image_file(p, base + "_" + c + ".tif", "tif", o);
        }
        cw::write_image_file(p, base + ".png", "png");
        cw::write_image_file(p, base + (p.chans() == 3 ? ".ppm" : ".pgm"), "ppm");
        if (!p.is16()) {
            cw::write_image_file(p, base + ".jpg", "jpg");
            cw::write_image_file(p, base + ".bmp", "bmp");
        }
    }
    cw::write_tiff_pages({pictures[0], pictures[3]}, (img / "pages.tif").string());
    for (const fs::path& p : files_under(source / "images", ".png")) put(img, p.filename().string(), slurp(p));
    for (const char* ext : {".tif", ".png"})
        for (const fs::path& p : files_under(hostile, ext)) put(img, p.filename().string(), slurp(p));

    // Settings: the crafted ones and a file like the program's own, each with rows to write.
    const std::string rows = std::string(1, '\0') + "gamut|pltres|5\ndcraw|gamc| -w \nrdraw|width|640 480\n|top|1";
    put(out / "settings", "program", "; settings\n[gamut]\npltres = 2\nfontsize = 10\nfullname_1 = /a b/c.icc\n\n"
                                     "[recent]\nicc1 = /x.icc\n{sub}\nk = v\n[dcraw]\nwb = -w\n" + rows);
    for (const fs::path& p : files_under(hostile, ".ini")) put(out / "settings", p.filename().string(), slurp(p) + rows);

    // Sample files with their settings.
    const std::string le16("\x01\x00\x02\x00\xff\x0f\x00\x10\x10\x00\x20\x00", 12);
    const struct {
        const char* name;
        std::string settings, samples;
    } samples[] = {
        {"plain", "[rdraw]\nwidth = 2\nheight = 3\n", le16},
        {"diag", ";diag\n[rdraw]\nwidth = 4\nheight = 4\nbitshift_num = -99\n", le16 + le16},
        {"balance", "[rdraw]\nwidth = 2\nheight = 2\nwhitebal = 2\nwhitelvl = 2\nprecision = uint16=>uint16\n", le16},
        {"be32", "[rdraw]\nwidth = 3\nendian_str = ieee-be\nprecision = uint32=>uint16\nnskip = 1\n", le16},
        {"float", "[rdraw]\nwidth = 2\nprecision = single\ntranspose = 0\n", slurp(hostile / "samples_float_inf.rrr")},
        {"formats", "[rdraw]\nextension = raw2 rrr\nwidth = 4 2\nheight = 1 3\nsavefmt = 1\n", le16},
    };
    for (const auto& s : samples) put(out / "raw_samples", s.name, s.settings + std::string(1, '\0') + s.samples);
    for (const fs::path& p : files_under(hostile, ".ini"))
        if (p.filename().string().rfind("rdraw", 0) == 0)
            put(out / "raw_samples", p.filename().string(),
                slurp(p) + std::string(1, '\0') + slurp(hostile / "samples_float_inf.rrr"));
    return 0;
}
