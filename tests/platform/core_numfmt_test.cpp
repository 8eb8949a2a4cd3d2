/*
 * Compares number formatting, rounding and parsing with fixed texts and values. Formatting follows
 * printf but accepts exactly one conversion per format, and rounding of halves differs between the
 * printf path and round_half_away(). Parsing takes plain finite numbers in equally long rows and
 * reports anything else as no result instead of throwing. The last test joins the two sides by
 * parsing what format_numbers() wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/numfmt.h"

namespace cw {
namespace {

struct FormatCase {
    const char* fmt;
    double x;
    const char* expected;
};

TEST(FormatNumber, MatchesPrintfTable) {
    // %d prints a whole number as an integer, but 2.5 switches to exponent form instead of losing
    // its fraction. A doubled percent sign is literal text and does not count as the conversion.
    const FormatCase cases[] = {
        {"%15.6g", 0.333333, "       0.333333"},
        {"%15.6g", 1e-7, "          1e-07"},
        {"%15.6g", 123456789, "    1.23457e+08"},
        {"%15.6g", 1, "              1"},
        {"%15.6g", -0.5, "           -0.5"},
        {"%4.2f", 3.14159, "3.14"},
        {"%7.1f", -12.345, "  -12.3"},
        {"%6.2f", 2.005, "  2.00"},  // binary 2.005 is below the half
        {"%7.0f", 2.5, "      2"},   // printf rounds half to even: callers round first
        {"x = %6.0f mm", 12, "x =     12 mm"},
        {"%d", 42, "42"},
        {"%d", 2.5, "2.500000e+00"},
        {"100%% %g", 5, "100% 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number(c.fmt, c.x), c.expected) << c.fmt << " " << c.x;
}

TEST(FormatNumber, RefusesFormatsWithoutOneConversion) {
    // One number is passed, so a format with no conversion, with two, or with one for text cannot
    // be served.
    for (const char* bad : {"", "abc", "%s", "%g %g", "%"})
        EXPECT_THROW(format_number(bad, 1.0), std::invalid_argument) << bad;
}

TEST(FormatNumber, JoinsElementsInTurn) {
    // The format is repeated per element with nothing put between, so the field width of 15 is
    // what keeps the numbers apart.
    EXPECT_EQ(format_numbers("%15.6g", {1, 2}), "              1              2");
    EXPECT_EQ(format_numbers("%g;", {}), "");
}

TEST(Num2Str, SignificantDigitsWithoutTrailingZeros) {
    const struct {
        double x;
        int n;
        const char* expected;
    } cases[] = {
        {0.5, 2, "0.5"},   {0.75, 2, "0.75"}, {1, 2, "1"},         {0.05, 2, "0.05"},
        {0.45, 2, "0.45"}, {1.0 / 3, 2, "0.33"}, {1.0 / 3, 3, "0.333"}, {0.357, 2, "0.36"},
        {0.55, 2, "0.55"}, {400, 3, "400"},   {1e-7, 2, "1e-07"},  {1234567.4, 7, "1234567"},
        {0, 3, "0"},       {-0.125, 2, "-0.12"},
    };
    // n counts significant digits, not decimals: 0.05 keeps both zeros at n = 2. -0.125 is an
    // exact binary tie and goes to the even digit, -0.12.
    for (const auto& c : cases) EXPECT_EQ(num2str_sig(c.x, c.n), c.expected) << c.x << " " << c.n;
}

TEST(Num2Str, DefaultForm) {
    EXPECT_EQ(num2str(3.0), "3");
    EXPECT_EQ(num2str(-17.0), "-17");
    // The digits shown grow with the magnitude: five significant ones for pi, six for 123.456.
    EXPECT_EQ(num2str(M_PI), "3.1416");
    EXPECT_EQ(num2str(123.456), "123.456");
    EXPECT_EQ(num2str(0.001234567), "0.0012346");
    EXPECT_EQ(num2str(std::nan("")), "NaN");
    EXPECT_EQ(num2str(std::vector<double>{1, 2.5}), "1  2.5");
}

TEST(Rounding, HalfAwayFromZero) {
    // 2.5 gives 3 here, whereas %7.0f above prints 2.
    const double cases[][2] = {{2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {1.49, 1}, {-1.49, -1},
                               {3.5, 4}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(round_half_away(c[0]), c[1]) << c[0];
    EXPECT_EQ(fix(-2.7), -2);
    EXPECT_EQ(fix(2.7), 2);
    ColorArray a = list_of({{2.5, -2.5, 0.4}});
    EXPECT_EQ(round_half_away(a).data, (std::vector<double>{3, -3, 0}));
}

TEST(ParseNumbers, AcceptsListsAndRows) {
    // Commas and blanks both separate values and a semicolon starts a row; the values are stored
    // row by row.
    auto m = parse_numbers(" 1, 2  3;4 5 6 ");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rows, 2);
    EXPECT_EQ(m->cols, 3);
    EXPECT_EQ(m->data, (std::vector<double>{1, 2, 3, 4, 5, 6}));

    const struct {
        const char* text;
        double value;
    } singles[] = {{"42", 42},       {"-0.5", -0.5},  {"+.5", 0.5},      {"5.", 5},
                   {"1e3", 1000},    {"1.5E-2", 0.015}, {"  7  ", 7},    {"8;", 8},
                   {"       0.333333", 0.333333}, {"\t3\r\n", 3}};
    for (const auto& s : singles) {
        auto v = parse_number(s.text);
        ASSERT_TRUE(v) << s.text;
        EXPECT_DOUBLE_EQ(*v, s.value) << s.text;
    }
}

TEST(ParseNumbers, RefusesAnythingButFiniteNumbers) {
    // Besides expressions and names, this covers 1e999, which overflows a double, "1 2;3" with
    // uneven rows and "1;;2" with an empty one.
    for (const char* bad : {"1+1", "pi", "", "   ", "3e", "NaN", "nan", "Inf", "-Inf", "1e999",
                            "1 2;3", "1;;2", "[1 2]", "0x10", "1..2", "--1", "2*3", "exit", "e5",
                            ".", "1,2;", "abc 1"}) {
        if (std::string(bad) == "1,2;") {
            EXPECT_TRUE(parse_numbers(bad)) << "a trailing row separator is allowed";
            continue;
        }
        EXPECT_FALSE(parse_numbers(bad)) << '"' << bad << '"';
    }
    EXPECT_FALSE(parse_number("1 2")) << "two numbers where one is needed";
}

TEST(ParseNumbers, ReadsBackWhatTheSettingsFormatWrites) {
    std::vector<double> row = {0.333333, -1e-7, 123456789, 0};
    auto m = parse_numbers(format_numbers("%15.6g", row));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size(), 4u);
    // Six significant digits survive: 123456789 comes back as 123457000, off by 211 where about
    // 1235 is allowed. For 0 the tolerance is 0, so it must be exact.
    for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(m->data[i], row[i], std::fabs(row[i]) * 1e-5);
}

}  // namespace
}  // namespace cw
