// The text interpreters and the text layout: the TeX subset, fonts, alignment.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/text_fit.h"
#include "platform/graphics/text/tex.h"
#include "platform/graphics/render/text_layout.h"

namespace cw::gfx {
namespace {

std::string show(const std::vector<TexLine>& lines) {
    // runs as text, subscripts in [], superscripts in {}, lines joined by |
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "|";
        for (const TexRun& r : lines[i])
            out += r.level < 0 ? "[" + r.text + "]" : r.level > 0 ? "{" + r.text + "}" : r.text;
    }
    return out;
}

TEST(TexText, SubsetOfMarkup) {
    struct Case {
        const char* in;
        const char* tex;
        const char* none;
    };
    const Case cases[] = {
        {"\\DeltaE*_a_b", "\u0394E*[ab]", "\\DeltaE*_a_b"},
        {"Input Luminance ( Y_i_n )", "Input Luminance ( Y[in] )", "Input Luminance ( Y_i_n )"},
        {"Print test: my\\_chart\\_v2", "Print test: my_chart_v2", "Print test: my\\_chart\\_v2"},
        {"x_{max} and 10^3", "x[max] and 10{3}", "x_{max} and 10^3"},
        {"\\Delta-L*", "\u0394-L*", "\\Delta-L*"},
        {"\\unknown name", "\\unknown name", "\\unknown name"},
        {"a*\nsecond line", "a*|second line", "a*|second line"},
        {"trailing_", "trailing_", "trailing_"},
        {"C:\\Profiles\\sRGB_v4.icc", "C:\\Profiles\\sRGB[v]4.icc", "C:\\Profiles\\sRGB_v4.icc"},
        {"H\u00e9_1", "H\u00e9[1]", "H\u00e9_1"},  // a whole UTF-8 character at a time
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(parse_text(c.in, true)), c.tex) << c.in;
        EXPECT_EQ(show(parse_text(c.in, false)), c.none) << c.in;
    }
}

TEST(TextLayout, FontsAndSizes) {
    TextStyle style;  // the application font, 9 points
    const TextBlock a = layout_text("Chromaweave", style);
    EXPECT_EQ(make_font(style).pixelSize(), 12);  // 9 pt at 96 per inch
    EXPECT_EQ(QFontInfo(make_font(style)).family(), "DejaVu Sans");
    style.bold = true;
    EXPECT_GT(layout_text("Chromaweave", style).width, a.width);

    TextStyle fixed;
    fixed.font_name = "FixedWidth";
    EXPECT_TRUE(QFontInfo(make_font(fixed)).fixedPitch());
    EXPECT_NEAR(layout_text("iiiiii", fixed).width, layout_text("MMMMMM", fixed).width, 1e-9);
    EXPECT_LT(layout_text("iiiiii", style).width, layout_text("MMMMMM", style).width);

    // subscripts are smaller than the same letters on the baseline
    EXPECT_LT(layout_text("E_a_b", style).width, layout_text("Eab", style).width);
    // lines stack
    const TextBlock two = layout_text("L (HSL)\nArea (ideal)\nArea (measured)", fixed);
    EXPECT_EQ(two.lines.size(), 3u);
    EXPECT_NEAR(two.height, 3 * two.line_height, 1e-9);
}

TEST(TextLayout, AlignmentAboutTheAnchor) {
    const TextBlock b = layout_text("Input:  profile", TextStyle{});
    const QPointF at(200, 100);
    EXPECT_NEAR(text_rect(b, at, HAlign::Right, VAlign::Middle).right(), 200, 1e-9);
    EXPECT_NEAR(text_rect(b, at, HAlign::Left, VAlign::Top).left(), 200, 1e-9);
    EXPECT_NEAR(text_rect(b, at, HAlign::Center, VAlign::Middle).center().x(), 200, 1e-9);
    EXPECT_NEAR(text_rect(b, at, HAlign::Center, VAlign::Middle).center().y(), 100, 1e-9);
    EXPECT_NEAR(text_rect(b, at, HAlign::Left, VAlign::Top).top(), 100, 1e-9);
    EXPECT_NEAR(text_rect(b, at, HAlign::Left, VAlign::Bottom).bottom(), 100, 1e-9);
}

// Lines broken at blanks to a width: each line within it, blanks inside a line kept, a long
// word on a line of its own, a path wider than the room broken after its slashes, breaks
// already there kept, TeX groups whole.
TEST(TextFit, LinesBrokenToTheWidthAtBlanks) {
    const Handle ax = axes(figure());
    struct Case {
        const char* text;
        const char* interpreter;
        const char* room;  // the room is this text's width
        const char* wrapped;
        const char* sep = " ";
    };
    const Case cases[] = {
        {"aa bb cc", "none", "aa bb cc", "aa bb cc"},
        {"RATIO:  PLEASE TRY AGAIN:  Select", "none", "RATIO:  PLEASE", "RATIO:  PLEASE\nTRY AGAIN:\nSelect"},
        {"one\ntwo three", "none", "two three", "one\ntwo three"},
        {"short an_extraordinarily_long_word end", "none", "an_extraordinarily_long_word",
         "short\nan_extraordinarily_long_word\nend"},
        {"see /usr/share/chromaweave/docs/index.html now", "none", "/usr/share/chromaweave/",
         "see\n/usr/share/chromaweave/\ndocs/index.html now"},
        {"E_{a b} c", "tex", "E", "E_{a b}\nc"},
        {"", "none", "x", ""},
        // a parenthesis stays whole where it fits, and is broken where it does not
        {"added (v. 1.3.7).", "none", "a (v. 1.3.7).", "added\n(v. 1.3.7)."},
        {"(aa bb cc)", "none", "(aa bb", "(aa bb\ncc)"},
        // read-outs break after their semicolons only
        {"Inp = 1, 2; Out = 3, 4", "none", "Inp = 1, 2; Out", "Inp = 1, 2;\nOut = 3, 4", "; "},
        {"a = 1;  b = 2; c = 3", "none", "a = 1;  b = 2;", "a = 1;  b = 2;\nc = 3", "; "},
    };
    for (const Case& c : cases) {
        const Handle t = text(ax, 0, 0, c.text, {{"Interpreter", c.interpreter}, {"FontSize", 10}});
        TextStyle style;
        style.size_pt = 10;
        style.tex = std::string(c.interpreter) == "tex";
        const double height = wrap_text(t, layout_text(c.room, style).width, c.sep);
        EXPECT_EQ(get_text(t, "String"), c.wrapped) << c.text;
        EXPECT_DOUBLE_EQ(height, layout_text(c.wrapped, style).height) << c.text;
    }
    EXPECT_EQ(wrap_text(Handle(), 100), 0) << "no text object";
}

// A word wider than the room, without a slash where it could break (a folder name of 110
// characters), is cut where the room ends: no line runs past it, and no character is lost.
TEST(TextFit, AWordWiderThanTheRoomIsCutToIt) {
    const Handle ax = axes(figure());
    const std::string folder(110, 'x');
    const std::string path = "/home/" + folder + "/docs/index.html";
    TextStyle style;
    style.size_pt = 10;
    const double room = layout_text(std::string(40, 'x'), style).width;
    const Handle t = text(ax, 0, 0, "Help (" + path + ").", {{"Interpreter", "none"}, {"FontSize", 10}});
    wrap_text(t, room);
    const std::vector<std::string> lines = split(get_text(t, "String"), '\n');
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(layout_text(line, style).width, room) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "Help (" + path + ").") << "nothing lost";
    EXPECT_EQ(lines.at(0), "Help (/home/") << "the path broken after a slash before its long folder";
    EXPECT_GE(lines.size(), 4u);
}

}  // namespace
}  // namespace cw::gfx
