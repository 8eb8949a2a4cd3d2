// The settings file: a write, then a read. The input is the file's content up to the first
// NUL byte, then the rows to write, one a line, "section|key|value". A write either fails
// with the file left byte for byte as it was, or every written key reads back as written
// (trimmed, line breaks as blanks, an empty value as absent) and every other key of the file
// reads back as before.
#include <map>
#include <set>
#include <tuple>

#include "fuzz/fuzz_support.h"
#include "platform/core/text.h"
#include "settings/inifile.h"

namespace {

const cw::IniValue kAbsent = std::string("\x01(absent)");

std::string read_text(const std::string& file, const std::string& section, const std::string& key) {
    return cw::text_of(cw::ini_read(file, {{section, "", key, "", kAbsent}}).values[0]);
}

std::string trimmed(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    const char* white = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(white);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(white) - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string content = input.substr(0, nul);
    std::vector<cw::IniWriteRow> rows;
    if (nul != std::string::npos) {
        for (const std::string& line : cw::split(input.substr(nul + 1), '\n')) {
            const std::vector<std::string> f = cw::split(line, '|');
            if (f.size() == 3 && !f[1].empty()) rows.push_back({f[0], "", f[1], f[2]});
        }
    }
    if (rows.empty()) rows.push_back({"gamut", "", "pltres", cw::ini_number(3)});
    const std::string file = cw::fuzz::write_input("chromaweave.ini", content);

    // The keys of the unnamed subsection as the file holds them now (the first of a name wins).
    std::map<std::pair<std::string, std::string>, std::string> before;
    try {
        for (const cw::IniWriteRow& k : cw::ini_readall(file).keys)
            if (k.subsection.empty()) before.emplace(std::pair{k.section, k.key}, std::string());
        for (auto& [name, value] : before) value = read_text(file, name.first, name.second);
    } catch (const cw::IniError&) {
        return 0;  // a file the reader refuses: nothing to compare with
    }

    try {
        cw::ini_write(file, rows, "plain");
    } catch (const cw::IniError&) {
        std::ifstream in(file, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CW_FUZZ_CHECK(now == content);
        return 0;
    }

    std::map<std::pair<std::string, std::string>, std::string> written;
    for (const cw::IniWriteRow& r : rows)
        written[{cw::lower(r.section), cw::lower(r.key)}] = trimmed(cw::n2s(r.value));
    for (const cw::IniWriteRow& r : rows) {
        const std::string want = written[{cw::lower(r.section), cw::lower(r.key)}];
        const std::string got = read_text(file, r.section, r.key);
        CW_FUZZ_CHECK(got == (want.empty() ? cw::text_of(kAbsent) : want));
    }
    for (const auto& [name, value] : before) {
        if (written.count({name.first, name.second})) continue;
        CW_FUZZ_CHECK(read_text(file, name.first, name.second) == value);
    }
    return 0;
}
