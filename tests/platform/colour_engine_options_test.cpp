#include <gtest/gtest.h>

#include "platform/colour_engine/transform_options.h"

namespace cw {
namespace {

const std::string IN = "/p/in.icc", OUT = "/p/out.icc", PROOF = "/p/proof.icc",
                  MON = "/p/mon.icc";

struct ParseCase {
    std::string text;
    TransformOptions want;
};

// Option texts as callers build them from their fixed fragments.
TEST(TransformOptions, CallerStringsParse) {
    const std::vector<ParseCase> cases = {
        {"-t1 -i *LabD65 -o " + OUT, {1, "*LabD65", OUT, "", false, 0}},
        {"-t1 -i *LabD65 -o " + MON, {1, "*LabD65", MON, "", false, 0}},
        // standard transform, black point on, off, and left out
        {"-t" + std::string("2") + " -i " + IN + " -b " + " -o " + OUT, {2, IN, OUT, "", true, 0}},
        {"-t" + std::string("0") + " -i " + IN + " " + " -o " + OUT, {0, IN, OUT, "", false, 0}},
        {"-t3 -i " + IN + " -o " + OUT, {3, IN, OUT, "", false, 0}},
        // soft proof
        {"-t" + std::string("3") + " -i " + IN + " -b " + " -p " + PROOF + " -o " + MON + " -r" +
             "2",
         {3, IN, MON, PROOF, true, 2}},
        {"-t1 -i " + IN + " -p " + " *LabD65 " + " -o " + MON, {1, IN, MON, "*LabD65", false, 0}},
        // to L*a*b* for plotting: " -o " then " *Lab " gives two blanks before the star
        {"-t1 -i " + IN + " -o " + " *Lab ", {1, IN, "*Lab", "", false, 0}},
        {"-t1 -i " + IN + " -o *Lab", {1, IN, "*Lab", "", false, 0}},
        {"-t1 -i " + IN + "  -o *Lab", {1, IN, "*Lab", "", false, 0}},
        {"-t1 -i " + IN + " -o *XYZ", {1, IN, "*XYZ", "", false, 0}},
        {"-t1 -i " + IN + "  -o *XYZ", {1, IN, "*XYZ", "", false, 0}},
        {"-t0 -i " + IN + " -o *sRGB", {0, IN, "*sRGB", "", false, 0}},
        // blanks anywhere, tabs, built-in names in any case; no -t means perceptual
        {"   -t1 \t -i   *srgb    -b   -o   *lab   ", {1, "*sRGB", "*Lab", "", true, 0}},
        {"-i *LABD65 -o *xyz", {0, "*LabD65", "*XYZ", "", false, 0}},
        // -r without a proof means nothing
        {"-t1 -i a.icc -o b.icc -r3", {1, "a.icc", "b.icc", "", false, 0}},
    };
    for (const auto& c : cases) {
        std::string why;
        auto got = parse_transform_options(c.text, &why);
        ASSERT_TRUE(got.has_value()) << "'" << c.text << "': " << why;
        EXPECT_EQ(*got, c.want) << "'" << c.text << "'";
        // The normalised text is a fixed point and parses back to the same options.
        std::string norm = normalised_options(*got);
        EXPECT_EQ(parse_transform_options(norm), got) << norm;
        EXPECT_EQ(norm.find("  "), std::string::npos) << norm;
    }
}

TEST(TransformOptions, BlankRunsNormaliseToOneText) {
    auto a = parse_transform_options("-t1 -i " + IN + " -o " + " *Lab ");
    auto b = parse_transform_options("-t1 -i " + IN + " -o *Lab");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(normalised_options(*a), "-t1 -i /p/in.icc -o *Lab");
    EXPECT_EQ(normalised_options(*a), normalised_options(*b));
    auto p = parse_transform_options("-t3 -i x -b  -p  *labd65 -o y -r2");
    ASSERT_TRUE(p);
    EXPECT_EQ(normalised_options(*p), "-t3 -i x -b -p *LabD65 -o y -r2");
    // The proofing intent defaults to perceptual and is still written out.
    auto q = parse_transform_options("-t1 -i x -p z -o y");
    ASSERT_TRUE(q);
    EXPECT_EQ(normalised_options(*q), "-t1 -i x -p z -o y -r0");
}

TEST(TransformOptions, BadTextsAreRefusedWithAReason) {
    const std::vector<std::string> bad = {
        "",           "   ",           "-t1 -o b.icc",      "-t1 -i a.icc",
        "-t4 -i a -o b", "-t -i a -o b", "-t12 -i a -o b",   "-tx -i a -o b",
        "-t1 -i a -o",   "-t1 -i a -o b -x", "-t1 -i *Foo -o b", "-t1 -i a -i b -o c",
        "-t1 -t2 -i a -o b", "-t1 -i a -p x -o b -r9", "-t1 -i a -p x -o b -r", "t1 -i a -o b",
        "-t1 -i a -o b stray",
    };
    for (const auto& text : bad) {
        std::string why;
        EXPECT_FALSE(parse_transform_options(text, &why).has_value()) << "'" << text << "'";
        EXPECT_FALSE(why.empty()) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace cw
