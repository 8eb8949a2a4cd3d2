// Inputs the settings fuzzer found (fuzz/regressions/settings/): each now passes the round trip
// the harness checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/settings_round_trip.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFuzzRegressions, EveryFoundInputPassesTheRoundTrip) {
    test::TempDir dir;
    const fs::path found = fs::path(CW_SOURCE_DIR) / "fuzz" / "regressions" / "settings";
    int n = 0;
    for (const auto& e : fs::directory_iterator(found)) {
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(fuzz::settings_round_trip(test::read_file(e.path()), (dir / "chromaweave.ini").string()), "");
        ++n;
    }
    EXPECT_GE(n, 1);
}

// The first finding: a key beginning with a byte-order mark, written first in the file, was
// taken for the file's own mark and never found again.
TEST(SettingsFuzzRegressions, AKeyBeginningWithAByteOrderMarkIsRefused) {
    test::TempDir dir;
    const std::string input = test::read_file(fs::path(CW_SOURCE_DIR) / "fuzz" / "regressions" /
                                              "settings" / "bom_key_first_in_the_file");
    const std::string ini = (dir / "chromaweave.ini").string();
    test::write_file(ini, input.substr(0, input.find('\0')));
    EXPECT_THROW(ini_write(ini, {{"", "", "\xEF\xBB\xBFtop", std::string("1")}}), IniError);
    EXPECT_EQ(test::read_file(ini), input.substr(0, input.find('\0')));
}

}  // namespace
}  // namespace cw
