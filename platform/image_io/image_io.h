// Image files: information, reading and writing.
//
// TIFF goes through libtiff (16 bits, pages, the Make tag, compression), PPM/PGM through a
// small reader of our own that keeps 16 bits, everything else through Qt's image reader and
// writer. Every failure comes back as a status and a text, never as an exception, and a
// damaged file never crashes the program.
//
// What a read returns, whatever the file format:
// - uint8 or uint16 samples as the file holds them (16-bit PNG, TIFF, PPM stay 16-bit);
// - rows x cols x 3 for colour, rows x cols x 1 for grey;
// - palette images as their colours (one grey channel when the palette is grey), never as
//   their index array;
// - 1-bit images as uint8 0/255, 2- and 4-bit grey scaled to 0..255;
// - alpha and other extra channels dropped;
// - CMYK, floating-point and signed TIFF samples refused with a message.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/array.h"

class QImage;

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

// `format` is a format word such as "tif", "jpeg", "png", "ppm" (case-blind), or empty to go by
// content alone. The file's content wins over the word when its magic numbers name another
// format we read (a PNG saved as .jpg is read as PNG); without magic numbers we know, Qt's
// own probing decides. "hdf", "pcx" and "xwd" are reported as unsupported.
ImageInfoResult image_file_info(const std::string& path, const std::string& format = "");

// Reads image `index` (0-based: TIFF page, GIF frame) of the file.
ImageReadResult read_image_file(const std::string& path, const std::string& format = "",
                                int index = 0);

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

// Writes `image` to `path` in the format of `format`, or of the path's extension when `format`
// is empty: TIFF (8/16 bits), PNG (8/16 bits), JPEG and BMP (8 bits), PPM/PGM (8/16 bits,
// P6 for colour, P5 for grey). The file is replaced only once the new one is complete.
ImageIoOutcome write_image_file(const ImageArray& image, const std::string& path,
                                const std::string& format = "",
                                const ImageWriteOptions& options = {});

// Writes `image` under the first free name for `wanted` (free_name of platform/files): a file
// or link of that name is never replaced, not even one that appears while the image is
// written. `placed` gets the name used.
ImageIoOutcome write_new_image_file(const ImageArray& image, const std::string& wanted,
                                    const std::string& format, std::string* placed = nullptr);

// A TIFF file of several pages, each 8 or 16 bits, grey or colour.
ImageIoOutcome write_tiff_pages(const std::vector<ImageArray>& pages, const std::string& path,
                                const ImageWriteOptions& options = {});

// The ICC profile embedded in a TIFF or PNG file; empty when it holds none (or cannot be read).
std::vector<uint8_t> embedded_icc_profile(const std::string& path);
// The resolution a TIFF or PNG file states, in pixels per inch, horizontally: 0 for a TIFF
// that states none, Qt's 72 for such a PNG.
double stated_ppi(const std::string& path);

// A picture that Qt holds (a window capture, a rendered plot) as our array: colour as 8-bit
// RGB with alpha dropped, grey as one channel, 16-bit pictures as 16-bit.
ImageArray image_from_qimage(const QImage& img);

// The format word that the file's magic numbers name ("tif", "png", "jpg", "gif", "bmp",
// "ppm", "pgm", "pbm", "hdf", "pcx", "xwd"), or "" when they name none of these.
std::string image_format_of_content(const std::string& path);

}  // namespace cw
