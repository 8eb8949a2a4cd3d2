#include "tests/docs/message_texts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace cw::test {

namespace {

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool has_letter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

struct Literal {
    size_t begin, end;  // the literal's place, quotes included
    std::string text;
};

// A file split into its shape (comments and the insides of literals blanked, so that
// parentheses, commas and names can be counted) and its string literals.
struct Scanned {
    std::string shape;
    std::vector<Literal> literals;
};

Scanned scan(const std::string& s) {
    Scanned out{s, {}};
    std::string& sh = out.shape;
    size_t i = 0;
    const size_t n = s.size();
    auto blank = [&](size_t a, size_t b) {
        for (size_t k = a; k < b && k < n; ++k)
            if (sh[k] != '\n') sh[k] = ' ';
    };
    while (i < n) {
        const char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            const size_t e = std::min(s.find('\n', i), n);
            blank(i, e);
            i = e;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t e = std::min(s.find("*/", i + 2), n - 2) + 2;
            blank(i, e);
            i = e;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R' && (i < 2 || !ident_char(s[i - 2]))) {
            // A raw literal: R"delim( ... )delim"
            const size_t open = std::min(s.find('(', i), n - 1);
            std::string close(1, ')');
            close.append(s, i + 1, open - i - 1).push_back('"');
            const size_t e = s.find(close, open);
            const size_t end = e == std::string::npos ? n : e + close.size();
            out.literals.push_back({i, end, s.substr(open + 1, e - open - 1)});
            blank(i + 1, end - 1);
            i = end;
        } else if (c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(s[i - 1]))) {
            ++i;  // a digit separator: 1'000'000
        } else if (c == '"' || c == '\'') {
            std::string text;
            size_t k = i + 1;
            for (; k < n && s[k] != c; ++k) {
                if (s[k] == '\\' && k + 1 < n) {
                    const char e = s[++k];
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    text += s[k];
                }
            }
            if (c == '"') out.literals.push_back({i, k + 1, text});
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The position of the bracket closing the one at `open`, or npos.
size_t matching(const std::string& shape, size_t open) {
    int depth = 0;
    for (size_t k = open; k < shape.size(); ++k) {
        const char c = shape[k];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}')
            if (--depth == 0) return k;
    }
    return std::string::npos;
}

struct Range {
    size_t begin, end;
};

// The top-level comma-separated parts of shape[begin, end); `angles` counts <> as brackets
// too (parameter lists, where templates hold commas; arguments may hold "->" and "<").
std::vector<Range> split_args(const std::string& shape, size_t begin, size_t end, bool angles = false) {
    std::vector<Range> out;
    int depth = 0;
    size_t from = begin;
    for (size_t k = begin; k < end; ++k) {
        const char c = shape[k];
        if (c == '(' || c == '[' || c == '{' || (angles && c == '<')) ++depth;
        if (c == ')' || c == ']' || c == '}' || (angles && c == '>')) --depth;
        if (c == ',' && depth == 0) {
            out.push_back({from, k});
            from = k + 1;
        }
    }
    out.push_back({from, end});
    return out;
}

std::string text_of(const std::string& shape, Range r) { return trim(shape.substr(r.begin, r.end - r.begin)); }

bool is_identifier(const std::string& t) {
    return !t.empty() && !std::isdigit(static_cast<unsigned char>(t[0])) && std::all_of(t.begin(), t.end(), ident_char);
}

// A function defined at the file's top level (its header starts a line).
struct Definition {
    std::string name;
    std::string header;  // what stands before the name: its return type
    std::vector<std::string> params;
    size_t body_begin, body_end;
};

std::vector<Definition> definitions(const std::string& shape) {
    static const std::regex keyword(R"(^(namespace|struct|class|enum|union|using|typedef|extern|template|static_assert)\b)");
    std::vector<Definition> out;
    for (size_t line = 0, next = 0; next != std::string::npos && line < shape.size(); line = next + 1) {
        next = shape.find('\n', line);
        const char c = shape[line];
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_')) continue;
        if (std::regex_search(shape.substr(line, 20), keyword)) continue;
        // The header runs to the first '{' or ';' outside parentheses.
        int depth = 0;
        size_t k = line;
        for (; k < shape.size(); ++k) {
            const char d = shape[k];
            if (d == '(') ++depth;
            if (d == ')') --depth;
            if (depth == 0 && (d == '{' || d == ';')) break;
        }
        if (k >= shape.size() || shape[k] != '{') continue;
        const size_t paren = shape.find('(', line);
        if (paren == std::string::npos || paren > k) continue;
        const std::string before = shape.substr(line, paren - line);
        if (before.find('=') != std::string::npos && before.find("operator") == std::string::npos) continue;
        size_t name_end = before.find_last_not_of(" \t\n");
        if (name_end == std::string::npos) continue;
        size_t name_begin = name_end;
        while (name_begin > 0 && ident_char(before[name_begin - 1])) --name_begin;
        Definition d;
        d.name = before.substr(name_begin, name_end - name_begin + 1);
        d.header = before.substr(0, name_begin);
        const size_t close = matching(shape, paren);
        if (close == std::string::npos || close > k) continue;
        for (Range p : split_args(shape, paren + 1, close, true)) {
            std::string part = text_of(shape, p);
            part = part.substr(0, part.find('='));
            size_t e = part.find_last_not_of(" \t\n");
            if (e == std::string::npos) {
                d.params.push_back("");
                continue;
            }
            size_t b = e;
            while (b > 0 && ident_char(part[b - 1])) --b;
            d.params.push_back(part.substr(b, e - b + 1));
        }
        d.body_begin = k;
        d.body_end = matching(shape, k);
        if (d.body_end == std::string::npos) continue;
        out.push_back(std::move(d));
    }
    return out;
}

struct Call {
    const SourceFile* file;
    size_t at;
    std::string name;
    std::vector<Range> args;
    const Definition* inside;  // the function whose body holds the call
};

struct File {
    const SourceFile* source;
    Scanned scanned;
    std::vector<Definition> defs;
    std::vector<Call> calls;  // every call inside a function body, whatever its name
};

const Definition* enclosing(const File& f, size_t at) {
    for (const Definition& d : f.defs)
        if (d.body_begin < at && at < d.body_end) return &d;
    return nullptr;
}

// Every name followed by "(" inside a function body, with its arguments. A declaration or a
// definition's own header lies outside the bodies.
std::vector<Call> all_calls(const File& f) {
    std::vector<Call> out;
    const std::string& shape = f.scanned.shape;
    for (size_t k = 0; k < shape.size();) {
        if (!ident_char(shape[k]) || (k > 0 && ident_char(shape[k - 1])) ||
            std::isdigit(static_cast<unsigned char>(shape[k]))) {
            ++k;
            continue;
        }
        size_t e = k;
        while (e < shape.size() && ident_char(shape[e])) ++e;
        size_t open = e;
        while (open < shape.size() && std::isspace(static_cast<unsigned char>(shape[open]))) ++open;
        if (open < shape.size() && shape[open] == '(') {
            // A call in a member function of a class (not found as a definition) counts too,
            // as in a function without parameters.
            static const Definition kNoFunction{};
            const Definition* inside = enclosing(f, k);
            if (!inside) inside = &kNoFunction;
            const size_t close = matching(shape, open);
            if (close != std::string::npos)
                out.push_back({f.source, k, shape.substr(k, e - k), split_args(shape, open + 1, close), inside});
        }
        k = e;
    }
    return out;
}

// The calls of the names in `names`.
std::vector<const Call*> calls_of(const File& f, const std::map<std::string, std::set<size_t>>& names) {
    std::vector<const Call*> out;
    for (const Call& c : f.calls)
        if (names.count(c.name)) out.push_back(&c);
    return out;
}

// The literals inside [begin, end), neighbours with only blanks between them joined.
std::vector<std::string> literals_in(const File& f, size_t begin, size_t end) {
    std::vector<std::string> out;
    size_t last_end = 0;
    for (const Literal& l : f.scanned.literals) {
        if (l.begin < begin || l.end > end) continue;
        const bool joined = !out.empty() && trim(f.scanned.shape.substr(last_end, l.begin - last_end)).empty();
        if (joined)
            out.back() += l.text;
        else
            out.push_back(l.text);
        last_end = l.end;
    }
    return out;
}

// The end of the statement that starts at `begin`: its ';' outside brackets, or `limit`.
size_t statement_end(const std::string& shape, size_t begin, size_t limit) {
    int depth = 0;
    for (size_t k = begin; k < limit; ++k) {
        const char c = shape[k];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ';' && depth <= 0) return k;
    }
    return limit;
}

// The places where a local variable gets its value inside the function around `at`: every
// `name =` or `name{` of that body before `at`, each to the end of its statement.
std::vector<Range> definition_ranges(const File& f, const std::string& name, size_t at) {
    const std::string& shape = f.scanned.shape;
    const Definition* inside = enclosing(f, at);
    const size_t from = inside ? inside->body_begin : 0;
    const std::regex def("(^|[^.>\\w])" + name + R"(\s*(=|\{)(?!=))");
    std::vector<Range> out;
    auto find = [&](size_t start) {
        for (auto it = std::sregex_iterator(shape.begin() + static_cast<std::ptrdiff_t>(start),
                                            shape.begin() + static_cast<std::ptrdiff_t>(at), def);
             it != std::sregex_iterator(); ++it) {
            const size_t begin = start + static_cast<size_t>(it->position(0) + it->length(0)) - 1;
            out.push_back({begin, statement_end(shape, begin, at)});
        }
    };
    find(from);
    // Not a local: a constant of the file, its last definition before the call.
    if (out.empty() && from > 0) {
        find(0);
        if (!out.empty()) out.erase(out.begin(), out.end() - 1);
    }
    return out;
}

// The texts that functions of the program return when they are called inside `r`: the
// literals of each `return` statement of a called function that gives a message's lines
// (std::vector<std::string>), and of the functions called there in turn (so the lines a rule
// function builds reach the message that shows them; a number's formatting does not).
void returned_literals(const std::vector<File>& files, const File& f, Range r, std::set<std::string>& seen,
                       std::vector<std::string>& out, bool lines_only = true) {
    for (const Call& c : f.calls) {
        if (c.at < r.begin || c.at >= r.end || seen.count(c.name)) continue;
        for (const File& g : files)
            for (const Definition& d : g.defs) {
                if (d.name != c.name) continue;
                if (lines_only && d.header.find("vector<std::string>") == std::string::npos) continue;
                seen.insert(c.name);
                const std::string& shape = g.scanned.shape;
                static const std::regex ret(R"(\breturn\b)");
                for (auto it = std::sregex_iterator(shape.begin() + static_cast<std::ptrdiff_t>(d.body_begin),
                                                    shape.begin() + static_cast<std::ptrdiff_t>(d.body_end), ret);
                     it != std::sregex_iterator(); ++it) {
                    const size_t begin = d.body_begin + static_cast<size_t>(it->position(0));
                    const Range statement{begin, statement_end(shape, begin, d.body_end)};
                    for (std::string& t : literals_in(g, statement.begin, statement.end)) out.push_back(std::move(t));
                    returned_literals(files, g, statement, seen, out, false);
                }
            }
    }
}

size_t line_of(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

}  // namespace

std::vector<MessageText> message_texts(const std::vector<SourceFile>& sources) {
    std::vector<File> files;
    for (const SourceFile& s : sources) {
        File f{&s, scan(s.text), {}, {}};
        f.defs = definitions(f.scanned.shape);
        f.calls = all_calls(f);
        files.push_back(std::move(f));
    }
    // The message calls and the positions of their lines and title; then every function that
    // passes a parameter of its own on as such an argument, until no new one turns up.
    std::map<std::string, std::set<size_t>> texts_at = {
        {"show_message", {0, 1}}, {"timed_message", {0, 1}}, {"message_wait", {0, 1}}, {"question", {0, 1}}};
    for (bool grew = true; grew;) {
        grew = false;
        for (const File& f : files)
            for (const Call* c : calls_of(f, texts_at))
                for (size_t k : std::set<size_t>(texts_at[c->name])) {
                    if (k >= c->args.size()) continue;
                    const std::string arg = text_of(f.scanned.shape, c->args[k]);
                    const auto& params = c->inside->params;
                    const auto p = std::find(params.begin(), params.end(), arg);
                    if (!is_identifier(arg) || p == params.end()) continue;
                    grew |= texts_at[c->inside->name].insert(static_cast<size_t>(p - params.begin())).second;
                }
    }

    std::vector<MessageText> out;
    for (const File& f : files)
        for (const Call* c : calls_of(f, texts_at))
            for (size_t k : texts_at[c->name]) {
                if (k >= c->args.size()) continue;
                const std::string arg = text_of(f.scanned.shape, c->args[k]);
                std::vector<Range> sources{c->args[k]};
                const auto& params = c->inside->params;
                if (is_identifier(arg) && std::find(params.begin(), params.end(), arg) == params.end())
                    sources = definition_ranges(f, arg, c->at);
                std::vector<std::string> found;
                std::set<std::string> seen;
                for (Range r : sources) {
                    for (std::string& t : literals_in(f, r.begin, r.end)) found.push_back(std::move(t));
                    returned_literals(files, f, r, seen, found);
                }
                for (const std::string& t : found)
                    if (has_letter(t))
                        out.push_back({trim(t), f.source->name + ":" + std::to_string(line_of(f.source->text, c->at))});
            }
    return out;
}

std::vector<SourceFile> program_sources(const std::filesystem::path& root) {
    std::vector<SourceFile> out;
    for (const char* folder : {"platform", "settings", "colour", "image_input", "state", "plot", "print_test",
                               "main_window", "tools"}) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back({std::filesystem::relative(e.path(), root).string(), text.str()});
        }
    }
    std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return out;
}

}  // namespace cw::test
