// What the image files' codecs and their callers exchange: the decoded picture, the facts of
// a file, the outcome of a read or a write and the options of a write. Below both the codecs
// and the dispatcher of image_io.h, which call only downwards.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/array.h"

namespace cw {

// Larger pictures are refused before any memory is taken for them, whatever the file says:
// a damaged or hostile header must not make the program allocate gigabytes. Far beyond any
// camera's picture.
inline constexpr uint64_t kMaxImagePixels = 300'000'000;
// "The image is too large to read (<cols> x <rows> pixels; the limit is 300 megapixels)".
std::string too_large_text(uint64_t cols, uint64_t rows);

// A decoded picture: exactly one of u8 and u16 holds it (both empty: no picture).
struct ImageArray {
    Image8 u8;
    Image16 u16;

    ImageArray() = default;
    ImageArray(Image8 a) : u8(std::move(a)) {}    // NOLINT: implicit on purpose
    ImageArray(Image16 a) : u16(std::move(a)) {}  // NOLINT

    bool empty() const { return u8.empty() && u16.empty(); }
    bool is16() const { return !u16.empty(); }
    int rows() const { return is16() ? u16.rows : u8.rows; }
    int cols() const { return is16() ? u16.cols : u8.cols; }
    int chans() const { return is16() ? u16.chans : u8.chans; }
};

// Image information of one image (TIFF page, GIF frame) of a file. Field names follow the
// names the rest of the program uses for them.
struct ImageInfo {
    std::string Filename;     // the path as given
    std::string FileModDate;  // "12-Dec-2026 14:05:09"
    long long FileSize = 0;   // bytes on disk
    std::string Format;       // "tif", "png", "jpg", "bmp", "gif", "ppm", "pgm", or Qt's word
    int Width = 0;
    int Height = 0;
    int BitDepth = 0;         // bits per pixel, extra samples included: 1, 8, 16, 24, 32, 48, ...
    std::string ColorType;    // "grayscale", "truecolor", "indexed", "CMYK", or other words
    int BitsPerSample = 0;
    int SamplesPerPixel = 0;  // alpha and extra samples included
    std::string Make;         // TIFF Make tag; empty when absent or not a TIFF
    std::string Model;        // TIFF Model tag
    std::string Compression;  // TIFF: "Uncompressed", "LZW", "Deflate", "PackBits", "JPEG", ...
    std::string SampleFormat; // TIFF: "Unsigned integer", "Two's complement signed integer",
                              // "IEEE floating point"
    int MaxValue = 0;         // PPM/PGM: the header's maximum sample value
};

enum class ImageIoStatus {
    ok,
    unsupported,  // a format this program cannot read or write here (HDF, PCX, XWD, ...)
    failed,       // missing, unreadable, damaged, not an image, or refused content
};

struct ImageIoOutcome {
    ImageIoStatus status = ImageIoStatus::ok;
    std::string error;                  // one line saying why, when not ok
    std::vector<std::string> warnings;  // decoder remarks on a file that was still read
    bool ok() const { return status == ImageIoStatus::ok; }
};

struct ImageInfoResult : ImageIoOutcome {
    std::vector<ImageInfo> info;  // one record per image of the file
};

struct ImageReadResult : ImageIoOutcome {
    ImageArray image;
    std::string format;  // the format actually decoded ("tif", "png", ...)
};

struct ImageWriteOptions {
    int jpeg_quality = 100;
    // TIFF only: "none", "lzw", "deflate" or "packbits" (case-blind).
    std::string tiff_compression = "none";
    std::string tiff_make;  // written as the TIFF Make tag when not empty
    // TIFF and PNG: an ICC profile embedded as the file's colour space (TIFF tag 34675, PNG
    // iCCP chunk) when not empty, and the resolution in pixels per inch when above 0.
    std::vector<uint8_t> icc_profile;
    double ppi = 0;
};

}  // namespace cw
