// The text interpreters and the text layout: the TeX subset, fonts, alignment.
#include <gtest/gtest.h>

#include <QFontInfo>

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

}  // namespace
}  // namespace cw::gfx
