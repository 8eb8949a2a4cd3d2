// The text interpreters: "tex" (a subset of TeX markup) and "none" (every character as it
// is). A text becomes lines of runs; each run is drawn at the baseline, as a subscript or as
// a superscript.
//
// The TeX subset: Greek letters by name (\Delta is the capital delta; the longest name the
// letters start with counts, so "\DeltaE" is a delta and an E), "_x" and "^x" lower
// or raise one character (or a {group}), \_ \^ \{ \} \\ are the characters themselves, bare
// braces only group. Anything else, unknown \commands included, is literal.
#pragma once

#include <string>
#include <vector>

namespace cw::gfx {

struct TexRun {
    std::string text;  // UTF-8
    int level = 0;     // 0 baseline, -1 subscript, +1 superscript
};
using TexLine = std::vector<TexRun>;

// Lines split at "\n"; runs of the same level merged. `tex` false: the "none" interpreter.
std::vector<TexLine> parse_text(const std::string& s, bool tex);

}  // namespace cw::gfx
