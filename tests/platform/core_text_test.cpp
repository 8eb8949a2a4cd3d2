/*
 * Checks the string helpers, the date texts and the log capture against literal results. The
 * string cases dwell on edges: empty patterns, runs of delimiters, embedded NUL bytes and
 * multi-byte characters. Log captures nest, so their order of construction and destruction decides
 * which one receives a line.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/timeutil.h"

namespace cw {
namespace {

TEST(Text, CaseBlindComparisons) {
    EXPECT_TRUE(strcmpi("Gamut", "gAMUT"));
    EXPECT_FALSE(strcmpi("gamut", "gamut "));
    EXPECT_TRUE(strncmpi("Size:   100", "size:", 5));
    EXPECT_FALSE(strncmpi("Siz", "size:", 5)) << "a text shorter than n never matches";
    EXPECT_TRUE(strncmp_n("RgbData", "Rgb", 3));
    EXPECT_FALSE(strncmp_n("rgbData", "Rgb", 3));
}

TEST(Text, ReplaceTokensBlanks) {
    EXPECT_EQ(strrep("my profile v2.icc", " ", "_"), "my_profile_v2.icc");
    // Matches are taken left to right without overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(strrep("aaa", "aa", "b"), "ba");
    EXPECT_EQ(strrep("abc", "", "x"), "abc");
    EXPECT_EQ(strtok("  first second"), (std::pair<std::string, std::string>{"first", " second"}));
    // The rest keeps its leading delimiter; a following call would skip it, as the leading blanks
    // are skipped above.
    EXPECT_EQ(strtok("a;b;c", ";"), (std::pair<std::string, std::string>{"a", ";b;c"}));
    EXPECT_EQ(strtok("   "), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(deblank("  keep lead \t\n"), "  keep lead");
    // The explicit length keeps the NUL bytes, where a plain literal would end at the first.
    EXPECT_EQ(deblank(std::string("x\0\0", 3)), "x");
    EXPECT_EQ(strtrim("  both  "), "both");
    EXPECT_EQ(lower("RgbData"), "rgbdata");
    EXPECT_EQ(upper("rgb"), "RGB");
    EXPECT_EQ(split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(join({"a", "b"}, ", "), "a, b");
}

TEST(Text, Utf8LengthCountsCharactersNotBytes) {
    EXPECT_EQ(utf8_length(""), 0u);
    EXPECT_EQ(utf8_length("/home/x/a_b.png"), 15u);
    EXPECT_EQ(utf8_length("/home/Jos\xc3\xa9/caf\xc3\xa9.jpg"), 19u);  // two 2-byte letters
    EXPECT_EQ(utf8_length("\xe2\x82\xac\xf0\x9f\x93\xb7"), 2u);         // 3- and 4-byte ones
    EXPECT_EQ(utf8_length("\xa9x"), 1u) << "a stray continuation byte counts as nothing";
}

TEST(DateText, BothForms) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December.
    tm.tm_mon = 11;
    tm.tm_mday = 2;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    // -1 lets mktime() work out daylight saving itself, so the local hour stays 14.
    tm.tm_isdst = -1;
    auto t = Clock::from_time_t(std::mktime(&tm));
    EXPECT_EQ(date_text(t), "02-Dec-2026 14:05:09");
    EXPECT_EQ(date_text_iso(t), "2026-12-02 14:05:09");
    EXPECT_TRUE(std::regex_match(date_text(), std::regex(R"(\d\d-[A-Z][a-z]{2}-\d{4} \d\d:\d\d:\d\d)")));
    Stopwatch sw;
    EXPECT_GE(sw.seconds(), 0.0);
}

TEST(Log, CaptureSeesLinesAndNests) {
    LogCapture outer;
    log_line("first");
    {
        // While inner lives it alone receives lines; its destruction hands them back to outer,
        // which never sees "second".
        LogCapture inner;
        log_line("second");
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"second"}));
    }
    log_line("third");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(outer.contains("hir"));
}

}  // namespace
}  // namespace cw
