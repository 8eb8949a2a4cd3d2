// The image reader by content (TIFF, PNG, JPEG, PNM, BMP, GIF, ...): any file ends in a
// picture of consistent size or a refusal with a reason (image_reader_check.h), without a
// crash, a hang, a sanitizer report or gigabytes of memory.
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "fuzz/image_reader_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cw::fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = cw::fuzz::image_read_check(cw::fuzz::write_input("image", data, size));
    if (!failure.empty()) {
        std::fprintf(stderr, "image read: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
