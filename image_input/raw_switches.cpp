#include "image_input/raw_switches.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/core/text.h"
#include "platform/shell/process.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// What the converter does with a word that follows a switch.
enum class Operand {
    Number,         // a number (or any text the converter reads as one)
    File,           // a file the converter reads
    CameraProfile,  // -p: a file, or "embed"
    OutputProfile,  // -o: one digit (a colour space), or a file
};

struct SwitchRule {
    std::string_view name;  // "-x" (any word whose second character is x), or a whole long name
    int operands = 0;
    Operand kind = Operand::Number;
    const char* refusal = nullptr;  // why it is never passed on
};

// dcraw 9.28, from its help text: switches not listed take no operand.
constexpr SwitchRule kDcraw[] = {
    {"-n", 1}, {"-b", 1}, {"-r", 4}, {"-k", 1}, {"-S", 1}, {"-t", 1}, {"-q", 1}, {"-m", 1},
    {"-H", 1}, {"-A", 4}, {"-C", 2}, {"-g", 2}, {"-s", 1},
    {"-o", 1, Operand::OutputProfile}, {"-p", 1, Operand::CameraProfile},
    {"-P", 1, Operand::File}, {"-K", 1, Operand::File},
    {"-c", 0, Operand::Number, "it writes the picture to standard output instead of a file"},
    {"-e", 0, Operand::Number, "it writes the camera's embedded thumbnail instead of the picture"},
    {"-i", 0, Operand::Number, "it only identifies the file on standard output and converts nothing"},
    {"-z", 0, Operand::Number, "it changes the dates of the raw file itself"},
    {"-I", 0, Operand::Number, "it reads the raw data from standard input"},
};

// LibRaw's dcraw_emu, from its help text; its long names are matched whole first.
constexpr SwitchRule kDcrawEmu[] = {
    {"-timing", 0}, {"-fbdd", 1}, {"-dcbi", 1}, {"-dcbe", 0}, {"-aexpo", 2}, {"-apentax4shot", 0},
    {"-apentax4shotorder", 1}, {"-mmap", 0}, {"-mem", 0}, {"-disars", 0}, {"-disinterp", 0},
    {"-dsrawrgb1", 0}, {"-dsrawrgb2", 0},
    {"-c", 1}, {"-n", 1}, {"-b", 1}, {"-r", 4}, {"-k", 1}, {"-S", 1}, {"-R", 1}, {"-t", 1},
    {"-q", 1}, {"-m", 1}, {"-H", 1}, {"-A", 4}, {"-B", 4}, {"-C", 2}, {"-g", 2}, {"-s", 1},
    {"-o", 1, Operand::OutputProfile}, {"-p", 1, Operand::CameraProfile},
    {"-P", 1, Operand::File}, {"-K", 1, Operand::File},
    {"-Z", 1, Operand::Number, "it names the output file itself: any file, or standard output"},
};

constexpr const char* kNoSwitch =
    "it is no switch: the converter would take it, and every word after it, for files to convert "
    "and write pictures beside them";

template <size_t N>
const SwitchRule* find_rule(const SwitchRule (&rules)[N], const std::string& word) {
    for (const SwitchRule& r : rules)
        if (r.name.size() > 2 && word == r.name) return &r;
    // The converters name a switch by its second character, whatever follows it.
    for (const SwitchRule& r : rules)
        if (r.name.size() == 2 && word.size() >= 2 && word[1] == r.name[1]) return &r;
    return nullptr;
}

const SwitchRule* rule_of(const std::string& program, const std::string& word) {
    return program == "dcraw_emu" ? find_rule(kDcrawEmu, word) : find_rule(kDcraw, word);
}

bool is_file_operand(Operand kind, const std::string& word) {
    switch (kind) {
        case Operand::File: return true;
        case Operand::CameraProfile: return word != "embed";
        case Operand::OutputProfile:
            return !(word.size() == 1 && std::isdigit(static_cast<unsigned char>(word[0])));
        default: return false;
    }
}

// A file named relative to `folder` by its absolute name; the name is not checked here (the
// converter says when it cannot read it).
std::string file_operand(const std::string& word, const std::string& folder) {
    if (word.empty() || fs::path(word).is_absolute()) return word;
    return (fs::path(folder) / word).lexically_normal().string();
}

// Words as the console and the boxes show them.
std::string shown_words(const std::vector<std::string>& words) {
    std::vector<std::string> shown;
    for (const std::string& w : words) shown.push_back(shown_argument(w));
    return join(shown, " ");
}

struct Field {
    const char* key;
    const std::string& text;
};

void add_field(const Field& f, const std::string& program, const std::string& folder,
               ConverterArguments& out) {
    const std::vector<std::string> w = switch_words(f.text);
    for (size_t i = 0; i < w.size();) {
        const std::string& word = w[i];
        if (word.empty() || (word[0] != '-' && word[0] != '+')) {
            out.refused.push_back({f.key, shown_argument(word), kNoSwitch});
            ++i;
            continue;
        }
        const SwitchRule* rule = rule_of(program, word);
        const size_t operands = rule ? static_cast<size_t>(rule->operands) : 0;
        const Operand kind = rule ? rule->kind : Operand::Number;
        const size_t end = std::min(w.size(), i + 1 + operands);
        std::vector<std::string> taken(w.begin() + static_cast<ptrdiff_t>(i),
                                       w.begin() + static_cast<ptrdiff_t>(end));
        i = end;
        if (rule && rule->refusal) {
            out.refused.push_back({f.key, shown_words(taken), rule->refusal});
        } else if (taken.size() < 1 + operands) {
            // Short of its words, it would take the switches that follow for them.
            out.refused.push_back({f.key, shown_words(taken),
                                   "it takes " + std::to_string(operands) +
                                       (operands == 1 ? " word" : " words") +
                                       " after it in the same setting"});
        } else {
            for (size_t k = 1; k < taken.size(); ++k)
                if (is_file_operand(kind, taken[k])) taken[k] = file_operand(taken[k], folder);
            out.args.insert(out.args.end(), taken.begin(), taken.end());
        }
    }
}

}  // namespace

std::vector<std::string> switch_words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (is_space(text[i])) {
            ++i;
            continue;
        }
        // One word: unquoted characters and quoted parts, up to white space outside quotes.
        std::string word;
        while (i < text.size() && !is_space(text[i])) {
            if (text[i] == '"') {
                const size_t close = text.find('"', i + 1);
                const size_t stop = close == std::string::npos ? text.size() : close;
                word.append(text, i + 1, stop - i - 1);
                i = stop == text.size() ? stop : stop + 1;
            } else {
                word.push_back(text[i++]);
            }
        }
        out.push_back(std::move(word));
    }
    return out;
}

ConverterArguments converter_arguments(const RawConverterSettings& d, const std::string& program,
                                       const std::string& folder) {
    ConverterArguments out;
    const std::string raw_output = " -o 0  ";
    const std::vector<Field> full = {{"wb", d.wb},         {"gamc", d.gamc},       {"qual", d.qlvl},
                                     {"csps", d.csps},     {"bdep", d.bdep},       {"ppm", d.tifout},
                                     {"whitelvl", d.whitew}, {"dcgamma", d.gammstr}};
    const std::vector<Field> raw = {{"csps", d.csps},
                                    {"ppm", d.tifout},
                                    {"whitelvl", d.whitew},
                                    {"dcgamma", d.gammstr},
                                    {"rawconv", raw_output}};
    for (const Field& f : d.rawconv == 1 ? full : raw) add_field(f, program, folder, out);
    return out;
}

std::vector<std::string> refused_switches_message(const std::vector<RefusedSwitch>& refused,
                                                  const std::string& program) {
    std::vector<std::string> lines = {"These switches of the raw converter settings are not passed to " +
                                      program + ":"};
    for (const RefusedSwitch& r : refused)
        lines.push_back(r.words + " (" + r.key + "): " + r.why);
    lines.push_back("The conversion runs without them; the settings keep them as written.");
    return lines;
}

}  // namespace cw
