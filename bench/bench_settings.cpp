// The settings file at start-up (one read of the ~51 keys of section gamut) and a key-by-key
// write when the user changes a choice (the whole file read and atomically rewritten).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "settings/inifile.h"
#include "tests/support/fixtures.h"

namespace {

// A settings file as a user's looks after a while: recent files, the start-up keys, the
// view keys, the raw converter and print-test sections.
std::string realistic_file() {
    std::string s = "[recent]\n";
    for (int i = 1; i <= 12; ++i)
        s += "icc" + std::to_string(i) + " = /home/user/profiles/printer paper " +
             std::to_string(i) + ".icc\n";
    s += "\n[gamut]\n";
    for (int i = 0; i < 51; ++i) {
        if (i % 3 == 0)
            s += "key" + std::to_string(i) + " = /home/user/Pictures/Results/\n";
        else if (i % 3 == 1)
            s += "key" + std::to_string(i) + " = " + std::to_string(i % 7) + "\n";
        else
            s += "key" + std::to_string(i) + " = 1              0              1              0\n";
    }
    s += "az = -37.5\nel = 30\ncva = 10.3396\n; view keys end\n\n[dcraw]\n";
    for (int i = 0; i < 15; ++i) s += "opt" + std::to_string(i) + " = -w -H 0 -o 1\n";
    s += "\n[printest]\nimdir = /home/user/Scans/\nchart = 1\n\n[3DV]\nview1 = -37.5 30 10\n";
    return s;
}

std::vector<cw::IniReadRow> gamut_rows() {
    std::vector<cw::IniReadRow> rows;
    for (int i = 0; i < 51; ++i)
        rows.push_back({"gamut", "", "key" + std::to_string(i), i % 3 == 0 ? "" : "i",
                        cw::ini_number(1)});
    return rows;
}

void BM_ReadGamutSection(benchmark::State& state) {
    cw::test::TempDir dir;
    const std::string file = (dir / "chromaweave.ini").string();
    cw::test::write_file(file, realistic_file());
    const auto rows = gamut_rows();
    for (auto _ : state) benchmark::DoNotOptimize(cw::ini_read(file, rows).values.data());
}
BENCHMARK(BM_ReadGamutSection)->Unit(benchmark::kMicrosecond);

void BM_WriteOneKey(benchmark::State& state) {
    cw::test::TempDir dir;
    const std::string file = (dir / "chromaweave.ini").string();
    cw::test::write_file(file, realistic_file());
    int n = 0;
    for (auto _ : state) cw::ini_write(file, {{"gamut", "", "key4", cw::ini_number(++n % 7)}});
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

}  // namespace
