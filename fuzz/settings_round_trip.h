// The settings file's round trip, shared by its fuzz harness and its regression test. The
// input is the file's content up to the first NUL byte, then the rows to write, one a line,
// "section|key|value". A write either fails with the file left byte for byte as it was, or
// every written key reads back as written (trimmed, line breaks as blanks, an empty value as
// absent) and every other key of the file reads back as before.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "settings/inifile.h"

namespace cw::fuzz {

namespace round_trip_detail {

inline const IniValue& absent() {
    static const IniValue v = std::string("\x01(absent)");
    return v;
}

inline std::string read_text(const std::string& file, const std::string& section, const std::string& key) {
    return text_of(ini_read(file, {{section, "", key, "", absent()}}).values[0]);
}

inline std::string trimmed(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    const char* white = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(white);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(white) - b + 1);
}

}  // namespace round_trip_detail

// "" when the round trip holds for `input` (written to `file`), else what went wrong.
inline std::string settings_round_trip(const std::string& input, const std::string& file) {
    using namespace round_trip_detail;
    const size_t nul = input.find('\0');
    const std::string content = input.substr(0, nul);
    std::vector<IniWriteRow> rows;
    if (nul != std::string::npos) {
        for (const std::string& line : split(input.substr(nul + 1), '\n')) {
            const std::vector<std::string> f = split(line, '|');
            if (f.size() == 3 && !f[1].empty()) rows.push_back({f[0], "", f[1], f[2]});
        }
    }
    if (rows.empty()) rows.push_back({"gamut", "", "pltres", ini_number(3)});
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

    // The keys of the unnamed subsection as the file holds them now (the first of a name wins).
    std::map<std::pair<std::string, std::string>, std::string> before;
    try {
        for (const IniWriteRow& k : ini_readall(file).keys)
            if (k.subsection.empty()) before.emplace(std::pair{k.section, k.key}, std::string());
        for (auto& [name, value] : before) value = read_text(file, name.first, name.second);
    } catch (const IniError&) {
        return "";  // a file the reader refuses: nothing to compare with
    }

    try {
        ini_write(file, rows, "plain");
    } catch (const IniError&) {
        std::ifstream in(file, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return now == content ? "" : "a failed write changed the file";
    }

    std::map<std::pair<std::string, std::string>, std::string> written;
    for (const IniWriteRow& r : rows) written[{lower(r.section), lower(r.key)}] = trimmed(n2s(r.value));
    for (const IniWriteRow& r : rows) {
        const std::string want = written[{lower(r.section), lower(r.key)}];
        const std::string got = read_text(file, r.section, r.key);
        if (got != (want.empty() ? text_of(absent()) : want))
            return "[" + r.section + "] " + r.key + " reads back as \"" + got + "\", not \"" + want + "\"";
    }
    for (const auto& [name, value] : before) {
        if (written.count({name.first, name.second})) continue;
        if (read_text(file, name.first, name.second) != value)
            return "[" + name.first + "] " + name.second + " changed though not written";
    }
    return "";
}

}  // namespace cw::fuzz
