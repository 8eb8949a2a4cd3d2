#include "platform/graphics/render/text_fit.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/text_boxes.h"
#include "platform/graphics/render/text_layout.h"

namespace cw::gfx {

namespace {

std::string trimmed_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The line's words, each with the blanks after it. A word ends at blanks that follow the end
// of `sep` (" ": at every blank; "; ": only after a semicolon). A blank inside braces (TeX
// groups) does not end a word, nor, with `groups`, one inside parentheses, so that
// "(v. 1.3.7)" stays on one line.
std::vector<std::string> words_of(const std::string& line, const std::string& sep, bool groups) {
    const std::string core = trimmed_right(sep);
    std::vector<std::string> words;
    std::string word;
    int braces = 0, parens = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '{') ++braces;
        if (c == '}' && braces > 0) --braces;
        if (c == '(') ++parens;
        if (c == ')' && parens > 0) --parens;
        word += c;
        const bool last_blank = c == ' ' && (i + 1 == line.size() || line[i + 1] != ' ');
        const std::string kept = trimmed_right(word);
        const bool after_sep = kept.size() >= core.size() && kept.compare(kept.size() - core.size(), core.size(), core) == 0;
        if (last_blank && after_sep && braces == 0 && (!groups || parens == 0)) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A word wider than the room in pieces that fit: each ends after the last "/" that fits (a path
// breaks between its folders), else where the room ends; a piece holds one character at least.
template <class Fits>
std::vector<std::string> pieces_of(const std::string& word, const Fits& fits) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from < word.size()) {
        size_t end = from + 1, slash = std::string::npos;
        while (end < word.size() && fits(word.substr(from, end + 1 - from))) {
            if (word[end - 1] == '/') slash = end;
            ++end;
        }
        if (end < word.size() && word[end - 1] != '/' && slash != std::string::npos) end = slash;
        out.push_back(word.substr(from, end - from));
        from = end;
    }
    return out;
}

}  // namespace

double wrap_text(Handle text, double width_px, const std::string& sep) {
    const Object* o = lookup(text);
    if (!o) return 0;
    const TextStyle style = text_style(*o);
    const auto fits = [&](const std::string& s) { return layout_text(trimmed_right(s), style).width <= width_px; };
    std::vector<std::string> out;
    for (const std::string& line : split(o->text("String"), '\n')) {
        std::string current;
        for (const std::string& group : words_of(line, sep, true)) {
            // A parenthesis wider than the room is broken as the words outside it are.
            const std::vector<std::string> words = fits(group) ? std::vector<std::string>{group}
                                                               : words_of(group, sep, false);
            for (const std::string& whole : words) {
                // TeX markup is never cut: a piece of a command means nothing.
                const std::vector<std::string> pieces =
                    fits(whole) || style.tex ? std::vector<std::string>{whole} : pieces_of(whole, fits);
                for (const std::string& word : pieces) {
                    const std::string longer = current + word;
                    if (!current.empty() && !fits(longer)) {
                        out.push_back(trimmed_right(current));
                        current = word;
                    } else {
                        current = longer;
                    }
                }
            }
        }
        out.push_back(trimmed_right(current));
    }
    const std::string wrapped = join(out, "\n");
    set(text, "String", wrapped);
    return layout_text(wrapped, style).height;
}

bool wrap_before(Handle text, double right_px, const std::string& sep) {
    const Object* t = lookup(text);
    if (!t || t->type != ObjectType::Text || t->number("Rotation") != 0 ||
        horizontal_alignment(*t) != HAlign::Left)
        return false;
    const Object* ax = lookup(t->parent);
    if (!ax || ax->type != ObjectType::Axes) return false;
    const AxesLayout L = layout_axes(ax->handle);
    if (!L.two_d) return false;
    const std::vector<double> fig = get_vector(ancestor_figure(text), "Position");
    if (fig.size() < 4) return false;
    const std::optional<ScreenBox> box = text_object_box(*t, L, plot_box_matrix(L), fig[3]);
    if (!box) return false;
    const double left = box->cx - box->w / 2;
    if (left + box->w <= right_px) return false;
    wrap_text(text, right_px - left, sep);
    return true;
}

}  // namespace cw::gfx
