// The image reader by content (TIFF, PNG, JPEG, PNM, BMP, GIF, ...): any file ends in a
// picture of consistent size or a refusal with a reason, without a crash, a hang, a
// sanitizer report or gigabytes of memory.
#include "fuzz/fuzz_support.h"
#include "platform/image_io/image_io.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cw::fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = cw::fuzz::write_input("image", data, size);
    const cw::ImageInfoResult info = cw::image_file_info(path);
    CW_FUZZ_CHECK(info.ok() || !info.error.empty());
    for (int index : {0, 1}) {
        const cw::ImageReadResult r = cw::read_image_file(path, "", index);
        if (!r.ok()) {
            CW_FUZZ_CHECK(!r.error.empty() && r.image.empty());
            continue;
        }
        const cw::ImageArray& im = r.image;
        CW_FUZZ_CHECK(!im.empty());
        CW_FUZZ_CHECK(im.chans() == 1 || im.chans() == 3);
        CW_FUZZ_CHECK(uint64_t(im.rows()) * im.cols() <= cw::kMaxImagePixels);
        const size_t n = size_t(im.rows()) * im.cols() * im.chans();
        CW_FUZZ_CHECK(im.is16() ? im.u16.data.size() == n : im.u8.data.size() == n);
    }
    return 0;
}
