// The settings file: a write, then a read (settings_round_trip.h says what must hold).
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string failure = cw::fuzz::settings_round_trip(input, cw::fuzz::work_folder() + "chromaweave.ini");
    if (!failure.empty()) {
        std::fprintf(stderr, "round trip: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
