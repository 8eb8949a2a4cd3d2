// Fixtures of the raw tests: a stand-in raw converter in a program folder of its own, scripted
// answers of the raw-conversion options dialog, and a small DNG file.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "image_input/dcraw_params.h"
#include "platform/core/array.h"
#include "platform/image_io/image_io.h"

namespace cw::test {

// A program folder holding `dcraw` and `dcraw_emu` stand-ins: shell scripts that record their
// arguments (each whole, whatever it holds) and working folder, then copy a prepared picture
// to where the real program would write its output (dcraw: the input's name with its
// extension replaced; dcraw_emu: appended), a .tiff with -T, a .pgm with -D, else a .ppm. Like
// dcraw_emu they say "Unknown option" of a switch beginning with -Y and go on. The program
// folder is installed while the object lives.
class FakeConverter {
public:
    explicit FakeConverter(const std::filesystem::path& folder);
    ~FakeConverter();
    FakeConverter(const FakeConverter&) = delete;
    FakeConverter& operator=(const FakeConverter&) = delete;

    std::string folder() const;  // with a trailing "/"
    // "ok" (default), "fail" (error text, exit status 1), "silent" (exit 0, nothing written).
    void set_mode(const std::string& mode);
    // The pictures it hands out.
    ImageArray tiff, ppm, pgm;
    void prepare(const ImageArray& tiff_image, const ImageArray& ppm_image,
                 const ImageArray& pgm_image);

    bool ran() const;                        // since the last clear()
    std::vector<std::string> args() const;  // of the last run
    std::string program() const;             // "dcraw" or "dcraw_emu"
    std::string workdir() const;
    void clear();

private:
    std::filesystem::path folder_;
};

// Answers of the options dialog, in order; each records the record it was shown. An empty
// queue answers "OK" with the record unchanged. Installed while the object lives.
class DialogAnswers {
public:
    DialogAnswers();
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    struct Answer {
        std::string caption;
        // Edits made in the dialog; the close box answers with the record unchanged.
        std::function<void(RawConverterSettings&)> edit;
        bool close_box = false;
    };
    std::deque<Answer> queue;
    std::vector<RawConverterSettings> shown;

private:
    DcrawParamsFn previous_;
};

// A DNG of `width` x `height` 12-bit samples (stored in 16 bits, white level 4095) behind an
// RGGB colour filter pattern; sample (r, c) = (r * 61 + c * 37) % 4096.
void write_test_dng(const std::filesystem::path& path, int width, int height);
uint16_t test_dng_sample(int r, int c);

}  // namespace cw::test
