#include "image_input/raw_samples.h"

#include <utility>
#include <vector>

#include "image_input/raw_convert.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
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

// Item `pos` (0-based) of a numeric key, or `fallback` when the key has fewer items.
int item(const IniValue& v, size_t pos, int fallback) {
    const Matrix m = matrix_of(v);
    return pos < m.data.size() ? static_cast<int>(m.data[pos]) : fallback;
}

std::string word_at(const IniValue& v, size_t pos, const std::string& fallback) {
    const std::vector<std::string> w = words(text_of(v), pos + 1);
    return pos < w.size() ? w[pos] : fallback;
}

}  // namespace

std::optional<RawSampleMatch> lookup_raw_samples(const std::string& file_ini,
                                                 const std::string& fext) {
    const RawSampleFormat d;
    auto num = [](const char* key, double def) {
        return IniReadRow{"rdraw", "", key, "i", ini_number(def)};
    };
    auto txt = [](const char* key, const char* def) {
        return IniReadRow{"rdraw", "", key, "", std::string(def)};
    };
    const std::vector<IniReadRow> rows = {
        num("inpix_size", 2),        num("outpix_size", 2),
        num("bitshift_num", d.bshift), num("transpose", d.transpose),
        num("width", d.width),       num("height", d.height),
        num("savefmt", 1),           num("whitebal", d.whitebal),
        num("whitelvl", d.whitelvl), txt("extension", "rrr"),
        num("endian", 2),            txt("endian_str", "ieee-le"),
        txt("precision", "uint16=>uint16"), num("nskip", d.nskip),
        num("nskipend", d.nskipend),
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
    m.rdraw.bshift = item(v[2], p, d.bshift);
    m.rdraw.transpose = item(v[3], p, d.transpose);
    m.rdraw.width = item(v[4], p, d.width);
    m.rdraw.height = item(v[5], p, d.height);
    m.rdraw.whitebal = item(v[7], p, d.whitebal);
    m.rdraw.whitelvl = item(v[8], p, d.whitelvl);
    m.rdraw.endian_str = word_at(v[11], p, d.endian_str);
    m.rdraw.precision = word_at(v[12], p, d.precision);
    m.rdraw.nskip = item(v[13], p, d.nskip);
    m.rdraw.nskipend = item(v[14], p, d.nskipend);
    const int savefmt = item(v[6], 0, 1);
    m.save = savefmt == 2 ? "png" : savefmt == 3 ? "jpg" : "none";
    return m;
}

ImageArray read_raw_samples(const std::string&, const RawSampleFormat&, int) {
    show_raw_not_available();
    return {};
}

ImageArray read_sensor_dump(const std::string&, const std::string&) {
    show_raw_not_available();
    return {};
}

}  // namespace cw
