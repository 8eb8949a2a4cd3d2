#include "image_input/raw_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "image_input/periodicity.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/files/regular_file.h"
#include "platform/ui/beep.h"
#include "platform/ui/dialogs.h"
#include "settings/inifile.h"

namespace cw {

namespace {

constexpr size_t kMaxFormats = 5;

std::vector<std::string> words(const std::string& text, size_t at_most) {
    std::vector<std::string> out;
    std::string rest = text;
    while (out.size() < at_most) {
        auto [word, tail] = strtok(rest, " \t");
        if (word.empty()) break;
        out.push_back(word);
        rest = tail;
    }
    return out;
}

void refuse(const std::vector<std::string>& lines) {
    dialogs().show_message(lines, "File Error", MsgIcon::Error, true);
    log_line("File error: " + join(lines, " "));
}

// ---- sample types ------------------------------------------------------------------------

enum class Kind { unsigned_int, signed_int, floating };
enum class SampleClass { u8, u16, dbl };

struct StoredType {
    size_t bytes = 2;
    Kind kind = Kind::unsigned_int;
};

std::optional<StoredType> stored_type(const std::string& word) {
    static const std::pair<const char*, StoredType> known[] = {
        {"uint8", {1, Kind::unsigned_int}},  {"uchar", {1, Kind::unsigned_int}},
        {"int8", {1, Kind::signed_int}},     {"schar", {1, Kind::signed_int}},
        {"uint16", {2, Kind::unsigned_int}}, {"ushort", {2, Kind::unsigned_int}},
        {"int16", {2, Kind::signed_int}},    {"short", {2, Kind::signed_int}},
        {"uint32", {4, Kind::unsigned_int}}, {"uint", {4, Kind::unsigned_int}},
        {"int32", {4, Kind::signed_int}},    {"int", {4, Kind::signed_int}},
        {"uint64", {8, Kind::unsigned_int}}, {"int64", {8, Kind::signed_int}},
        {"single", {4, Kind::floating}},     {"float32", {4, Kind::floating}},
        {"float", {4, Kind::floating}},      {"double", {8, Kind::floating}},
        {"float64", {8, Kind::floating}},
    };
    const std::string w = lower(word);
    for (const auto& [name, type] : known)
        if (w == name) return type;
    return std::nullopt;
}

struct Precision {
    StoredType stored;
    SampleClass result = SampleClass::dbl;
};

// "type", "type=>result" or "*type" (the same type in and out).
std::optional<Precision> parse_precision(const std::string& text) {
    std::string in = strtrim(text), out;
    if (starts_with(in, "*")) {
        in.erase(0, 1);
        out = in;
    } else if (const size_t arrow = in.find("=>"); arrow != std::string::npos) {
        out = in.substr(arrow + 2);
        in.erase(arrow);
    }
    const std::optional<StoredType> stored = stored_type(in);
    if (!stored) return std::nullopt;
    Precision p{*stored, SampleClass::dbl};
    if (out.empty()) return p;
    if (!stored_type(out)) return std::nullopt;
    const std::string o = lower(out);
    if (o == "uint8" || o == "uchar") p.result = SampleClass::u8;
    if (o == "uint16" || o == "ushort") p.result = SampleClass::u16;
    return p;
}

double decode_one(const unsigned char* b, const StoredType& t, bool big_endian) {
    uint64_t u = 0;
    for (size_t i = 0; i < t.bytes; ++i) {
        const unsigned char byte = big_endian ? b[i] : b[t.bytes - 1 - i];
        u = (u << 8) | byte;
    }
    switch (t.kind) {
        case Kind::unsigned_int:
            return static_cast<double>(u);
        case Kind::signed_int: {
            const unsigned bits = static_cast<unsigned>(t.bytes * 8);
            if (bits < 64 && (u >> (bits - 1)) != 0) u |= ~uint64_t{0} << bits;
            return static_cast<double>(static_cast<int64_t>(u));
        }
        case Kind::floating:
            if (t.bytes == 4) return std::bit_cast<float>(static_cast<uint32_t>(u));
            return std::bit_cast<double>(u);
    }
    return 0;
}

// Conversion into the result class rounds and saturates, as a typed sample read does.
template <class T>
T to_class(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else {
        if (std::isnan(v)) return 0;
        return static_cast<T>(
            std::clamp(round_half_away(v), 0.0, double(std::numeric_limits<T>::max())));
    }
}

// The samples of a picture at the pixel limit, with those skipped, in bytes.
uint64_t byte_limit(const StoredType& t, const RawSampleFormat& f) {
    const uint64_t skipped = uint64_t(std::max(0, f.nskip)) + uint64_t(std::max(0, f.nskipend));
    return (kMaxImagePixels + skipped) * t.bytes;
}

std::string limit_text() {
    return "It holds more samples than the limit of " + num2str(double(kMaxImagePixels / 1'000'000)) +
           " megapixels";
}

// At most `limit` samples of the file's bytes (a partial sample at the end is not a sample).
template <class T>
std::vector<T> decode(const std::string& bytes, const StoredType& t, bool big_endian,
                      size_t limit = std::numeric_limits<size_t>::max()) {
    const size_t n = std::min(bytes.size() / t.bytes, limit);
    std::vector<T> out(n);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < n; ++i) out[i] = to_class<T>(decode_one(b + i * t.bytes, t, big_endian));
    return out;
}

// ---- the read of one format --------------------------------------------------------------

// Bits shifted beyond the sample width or below bit 0 are lost.
template <class T>
T shifted(T v, int n) {
    if constexpr (std::is_floating_point_v<T>) {
        return n >= 0 ? std::ldexp(v, n) : std::floor(std::ldexp(v, n));
    } else {
        constexpr int bits = std::numeric_limits<T>::digits;
        if (n >= bits || n <= -bits) return 0;
        return n >= 0 ? static_cast<T>(v << n) : static_cast<T>(v >> -n);
    }
}

std::vector<std::string> padded(std::vector<std::string> lines) {
    size_t longest = 0;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    for (auto& l : lines) l.resize(longest, ' ');
    return lines;
}

template <class T>
ImageArray as_image(Array3<T> img, const Precision& p) {
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        (void)p;
        return img;
    } else {
        // Samples read as doubles go back to the width they were stored in.
        if (p.stored.bytes == 1) {
            Image8 out(img.rows, img.cols, img.chans);
            for (size_t i = 0; i < img.data.size(); ++i) out.data[i] = to_class<uint8_t>(img.data[i]);
            return out;
        }
        Image16 out(img.rows, img.cols, img.chans);
        for (size_t i = 0; i < img.data.size(); ++i) out.data[i] = to_class<uint16_t>(img.data[i]);
        return out;
    }
}

template <class T>
ImageArray read_as(const std::string& path, const std::string& bytes, const Precision& p,
                   bool big_endian, const RawSampleFormat& f, int runmode) {
    std::vector<T> s = decode<T>(bytes, p.stored, big_endian);
    const size_t count = s.size();
    const size_t skip = static_cast<size_t>(std::max(0, f.nskip));
    const size_t skipend = static_cast<size_t>(std::max(0, f.nskipend));
    if (skip + skipend >= count) {
        s.clear();
    } else if (skip != 0 || skipend != 0) {
        s.erase(s.end() - static_cast<ptrdiff_t>(skipend), s.end());
        s.erase(s.begin(), s.begin() + static_cast<ptrdiff_t>(skip));
    }
    const size_t n = s.size();
    if (n == 0) {
        refuse({"Cannot read the raw sample file " + path,
                "It holds no samples after the " + num2str(f.nskip) + " skipped at the start and " +
                    num2str(f.nskipend) + " at the end"});
        return {};
    }
    const size_t width = static_cast<size_t>(f.width);
    if (n < width) {
        refuse({"Cannot read the raw sample file " + path,
                "It holds " + num2str(double(n)) + " samples, fewer than one row of " +
                    num2str(f.width)});
        return {};
    }

    constexpr bool is_u8 = std::is_same_v<T, uint8_t>;
    constexpr bool is_int = std::is_integral_v<T>;
    const int bdepth = is_u8 ? 8 : 16;
    const double class_max = std::ldexp(1.0, bdepth) - 1;

    size_t rows = f.height > 0 ? static_cast<size_t>(f.height) : 0;
    if (static_cast<long double>(width) * rows != static_cast<long double>(n)) {
        rows = n / width;
        const double wh = double(f.width) * double(f.height);
        beep();
        for (const std::string& line :
             padded({"*** Reshape error: Original WxH = " + num2str(f.width) + "x" +
                         num2str(f.height) + " = " + num2str(wh),
                     "*** is not equal to image size = " + num2str(double(n)),
                     "*** New height = " + num2str(double(rows)) + " (original width kept)."}))
            log_line(line);
        if (runmode == -1) periodicity_diagnostic(std::vector<double>(s.begin(), s.end()));
        s.resize(width * rows);
    }
    // Each stored row of `width` samples: transposed, it is an image row as stored.
    Array3<T> img;
    if (f.transpose != 0) {
        img = Array3<T>(static_cast<int>(rows), static_cast<int>(width), 1);
        img.data = std::move(s);
    } else {
        Array3<T> list(static_cast<int>(width * rows), 1, 1);
        list.data = std::move(s);
        img = from_list(list, static_cast<int>(width), static_cast<int>(rows));
    }

    int bshift = f.bshift;
    if (bshift == -99) {
        // The largest finite sample (a float file may hold Inf or NaN).
        double maxim = 0;
        for (const T& v : img.data)
            if (std::isfinite(double(v))) maxim = std::max(maxim, double(v));
        // The bit count of the largest sample: 4000 needs 12 bits, 4096 needs 13. An image
        // without a positive sample is left as it is.
        bshift = maxim > 0 ? bdepth - (static_cast<int>(std::floor(std::log2(maxim))) + 1) : 0;
        if (runmode == -1)
            log_line("Auto bitshift = " + num2str(bshift) + ";  orig max = " + num2str(maxim));
    }
    if (bshift != 0)
        for (T& v : img.data) v = shifted(v, bshift);

    std::optional<ColorArray> copy;
    if (f.whitebal == 2) {
        copy = cast<double>(img);
        const int R = img.rows, C = img.cols;
        // Planes of the 2 x 2 pattern by (row, column) parity.
        const int starts[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        double mean[4];
        bool present[4];
        for (int k = 0; k < 4; ++k) {
            double sum = 0;
            size_t cnt = 0;
            for (int r = starts[k][0]; r < R; r += 2)
                for (int c = starts[k][1]; c < C; c += 2) {
                    sum += (*copy)(r, c);
                    ++cnt;
                }
            present[k] = cnt > 0;
            mean[k] = cnt > 0 ? sum / double(cnt) : 0;
        }
        double minmn = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 4; ++k)
            if (present[k]) minmn = std::min(minmn, mean[k]);
        for (int k = 0; k < 4; ++k) {
            if (!present[k] || !(mean[k] > minmn)) continue;
            const double g = minmn / mean[k];
            for (int r = starts[k][0]; r < R; r += 2)
                for (int c = starts[k][1]; c < C; c += 2) (*copy)(r, c) *= g;
        }
    }
    if (f.whitelvl == 2) {
        if (!copy) copy = cast<double>(img);
        const double top = max_all(*copy);
        if (top > 0) {  // an all-dark image is not scaled
            const double g = 0.99 * class_max / top;
            for (double& v : copy->data) v *= g;
        }
    }
    if (runmode == -1) {
        if (copy) log_line("Max after shifts, white bal = " + num2str(max_all(*copy)));
        log_line("Read count = " + num2str(double(count)) + ";  specified WxH = " +
                 num2str(f.width) + "x" + num2str(f.height) + " = " +
                 num2str(double(f.width) * double(f.height)));
    }
    if (copy && is_int) {
        for (size_t i = 0; i < img.data.size(); ++i) img.data[i] = to_class<T>(copy->data[i]);
    }
    // Samples read as doubles keep the shifted values: the copy does not reach them.
    return as_image(std::move(img), p);
}

}  // namespace

std::optional<RawSampleMatch> lookup_raw_samples(const std::string& file_ini,
                                                 const std::string& fext) {
    // NaN marks a key the section does not hold (a stored value is never NaN): such a key
    // gives its default to every format.
    const IniValue absent = ini_number(std::numeric_limits<double>::quiet_NaN());
    auto num = [&](const char* key) { return IniReadRow{"rdraw", "", key, "i", absent}; };
    auto txt = [](const char* key, const char* def) {
        return IniReadRow{"rdraw", "", key, "", std::string(def)};
    };
    const std::vector<IniReadRow> rows = {
        num("inpix_size"),   num("outpix_size"), num("bitshift_num"), num("transpose"),
        num("width"),        num("height"),      num("savefmt"),      num("whitebal"),
        num("whitelvl"),     txt("extension", "rrr"), num("endian"),
        txt("endian_str", ""), txt("precision", ""), num("nskip"), num("nskipend"),
    };
    IniReadResult read;
    try {
        read = ini_read(file_ini, rows);
    } catch (const IniError& e) {
        log_line(e.what());
        return std::nullopt;
    }
    const std::vector<IniValue>& v = read.values;
    const std::vector<std::string> ext = words(text_of(v[9]), kMaxFormats);
    std::optional<size_t> pos;
    for (size_t i = 0; i < ext.size(); ++i)
        if (ext[i] == fext) pos = i;
    if (!pos) return std::nullopt;

    RawSampleMatch m;
    const size_t p = *pos;
    m.rdraw.position = static_cast<int>(p) + 1;
    auto item = [&](size_t row, int fallback) {
        const Matrix x = matrix_of(v[row]);
        if (x.data.size() == 1 && std::isnan(x.data[0])) return fallback;
        if (p < x.data.size()) {
            if (const std::optional<int> i = to_int(x.data[p])) return *i;
            m.rdraw.unusable.push_back(rows[row].key);
            return fallback;
        }
        m.rdraw.missing.push_back(rows[row].key);
        return fallback;
    };
    auto word = [&](size_t row, const std::string& fallback) {
        const std::string text = text_of(v[row]);
        if (text.empty()) return fallback;
        const std::vector<std::string> w = words(text, p + 1);
        if (p < w.size()) return w[p];
        m.rdraw.missing.push_back(rows[row].key);
        return fallback;
    };
    const RawSampleFormat d;
    m.rdraw.bshift = item(2, d.bshift);
    m.rdraw.transpose = item(3, d.transpose);
    m.rdraw.width = item(4, d.width);
    m.rdraw.height = item(5, d.height);
    m.rdraw.whitebal = item(7, d.whitebal);
    m.rdraw.whitelvl = item(8, d.whitelvl);
    m.rdraw.endian_str = word(11, d.endian_str);
    m.rdraw.precision = word(12, d.precision);
    m.rdraw.nskip = item(13, d.nskip);
    m.rdraw.nskipend = item(14, d.nskipend);
    // One copy format for all formats: its first number.
    const Matrix savefmt = matrix_of(v[6]);
    const int copy = savefmt.data.empty() ? 1 : to_int(savefmt.data[0]).value_or(1);
    m.save = copy == 2 ? "png" : copy == 3 ? "jpg" : "none";
    return m;
}

ImageArray read_raw_samples(const std::string& path, const RawSampleFormat& rdraw, int runmode) {
    const std::string cannot = "Cannot read the raw sample file " + path;
    if (!rdraw.missing.empty()) {
        refuse({cannot, "Section rdraw of the settings gives no " + join(rdraw.missing, ", ") +
                            " for its format " + num2str(rdraw.position)});
        return {};
    }
    if (!rdraw.unusable.empty()) {
        refuse({cannot, "Section rdraw of the settings gives an unusable " +
                            join(rdraw.unusable, ", ") + " for its format " +
                            num2str(rdraw.position)});
        return {};
    }
    const std::optional<Precision> p = parse_precision(rdraw.precision);
    if (!p) {
        refuse({cannot, "Unknown sample precision " + rdraw.precision});
        return {};
    }
    const std::string order = lower(strtrim(rdraw.endian_str));
    if (order != "ieee-le" && order != "ieee-be") {
        refuse({cannot, "Unknown byte order " + rdraw.endian_str});
        return {};
    }
    if (rdraw.width < 1) {
        refuse({cannot, "Its width " + num2str(rdraw.width) + " is not a whole number above 0"});
        return {};
    }
    // The size is checked before anything is read: a picture beyond the pixel limit is
    // refused, whatever the file's size.
    const FileBytes file = read_regular_file(path, byte_limit(p->stored, rdraw));
    if (!file.ok()) {
        refuse({cannot, starts_with(file.error, "The file is larger") ? limit_text() : file.error});
        return {};
    }
    const bool be = order == "ieee-be";
    switch (p->result) {
        case SampleClass::u8: return read_as<uint8_t>(path, file.bytes, *p, be, rdraw, runmode);
        case SampleClass::u16: return read_as<uint16_t>(path, file.bytes, *p, be, rdraw, runmode);
        case SampleClass::dbl: return read_as<double>(path, file.bytes, *p, be, rdraw, runmode);
    }
    return {};
}

ImageArray read_sensor_dump(const std::string& path, const std::string& fmt) {
    const bool rrw = strcmpi(fmt, "rrw");
    // rrw: 2580 rows of 4896 samples stored as big-endian 32-bit integers, of which a frame is
    // cut away; apr: 1944 rows of 2592 little-endian 16-bit samples with 14 significant bits.
    const size_t width = rrw ? 4896 : 2592, height = rrw ? 2580 : 1944;
    const StoredType type{rrw ? 4u : 2u, Kind::unsigned_int};
    // Only the fixed frame is read, however long the file.
    const FileBytes file = read_regular_file(path, width * height * type.bytes, true);
    if (!file.ok()) {
        refuse({"Cannot read the sensor dump " + path, file.error});
        return {};
    }
    std::vector<uint16_t> s = decode<uint16_t>(file.bytes, type, rrw, width * height);
    if (s.size() < width * height) {
        refuse({"Cannot read the sensor dump " + path,
                "It holds " + num2str(double(s.size())) + " samples; a ." + lower(fmt) +
                    " dump holds " + num2str(double(width)) + " x " + num2str(double(height))});
        return {};
    }
    Image16 img(static_cast<int>(height), static_cast<int>(width), 1);
    img.data = std::move(s);
    if (rrw) return cols(rows_of(img, 17, 2564), 145, 4752);

    for (uint16_t& v : img.data) v = static_cast<uint16_t>(v >> 2);
    // Beside the dump under a free name: a file or link of the name is never replaced.
    const std::string png = path + ".png";
    const ImageIoOutcome w = write_new_image_file(img, png, "png");
    if (!w.ok()) log_line("File error: cannot write " + png + ": " + w.error);
    return img;
}

}  // namespace cw
