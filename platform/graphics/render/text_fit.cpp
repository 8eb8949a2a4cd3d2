#include "platform/graphics/render/text_fit.h"

#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/graphics/model/text_boxes.h"
#include "platform/graphics/render/text_layout.h"

namespace cw::gfx {

namespace {

// The line's words, each with the blanks after it. A blank inside braces (TeX groups) does
// not end a word.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '{') ++depth;
        if (c == '}' && depth > 0) --depth;
        word += c;
        const bool blank_ends = c == ' ' && depth == 0 && (i + 1 == line.size() || line[i + 1] != ' ');
        if (blank_ends) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string trimmed_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

double wrap_text(Handle text, double width_px) {
    const Object* o = lookup(text);
    if (!o) return 0;
    const TextStyle style = text_style(*o);
    std::vector<std::string> out;
    for (const std::string& line : split(o->text("String"), '\n')) {
        std::string current;
        for (const std::string& word : words_of(line)) {
            const std::string longer = current + word;
            if (!current.empty() && layout_text(trimmed_right(longer), style).width > width_px) {
                out.push_back(trimmed_right(current));
                current = word;
            } else {
                current = longer;
            }
        }
        out.push_back(trimmed_right(current));
    }
    const std::string wrapped = join(out, "\n");
    set(text, "String", wrapped);
    return layout_text(wrapped, style).height;
}

}  // namespace cw::gfx
