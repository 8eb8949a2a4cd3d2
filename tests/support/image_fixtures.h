// Image files built byte by byte, for the cases the program's own writers never produce
// (palette, bilevel, tiled, CMYK and floating-point TIFFs, palette GIFs, odd PPM headers).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw::test {

// One TIFF tag of type SHORT (3), LONG (4) or ASCII (2, the text in `text`).
struct TiffTag {
    uint16_t id;
    uint16_t type;
    std::vector<uint32_t> values;
    std::string text;
};

// A little-endian TIFF of one page, directory first and pixel data last. `chunks` are the
// strips (or tiles, when `tiled`) as stored; their offsets and byte counts are added, as is
// RowsPerStrip = height when the tags do not give it.
std::string handmade_tiff(std::vector<TiffTag> tags, const std::vector<std::string>& chunks,
                          bool tiled = false);

// Common tags of an uncompressed page: width, height, bits per sample (one value per
// sample), photometric, samples per pixel.
std::vector<TiffTag> tiff_basic_tags(uint32_t width, uint32_t height,
                                     const std::vector<uint32_t>& bits, uint16_t photometric);

// A page written by libtiff, for the layouts that only libtiff makes (JPEG, tiles,
// orientations, CIE L*a*b*, palette, bilevel). Numbers are libtiff's tag values.
struct LibtiffPage {
    uint32_t width = 0, height = 0;
    uint16_t samples = 3, bits = 8;
    uint16_t compression = 1, photometric = 2, orientation = 1;
    uint32_t band = 16;    // rows per strip, or the side of a square tile
    bool tiled = false;
    int jpeg_quality = 0;  // 0: libtiff's own
    std::vector<uint16_t> colour_map;  // palette: the reds, greens and blues of 2^bits entries
};

// Writes `rows` (the samples packed as the file stores them, row after row) as `page`; YCbCr
// JPEG is handed over as RGB. False when libtiff refuses.
bool libtiff_write(const std::string& path, const LibtiffPage& page, const std::vector<uint8_t>& rows);

using Rgb = std::array<uint8_t, 3>;

// A GIF89a of one frame with a global palette of up to 256 colours; `indices` row by row.
std::string handmade_gif(int width, int height, const std::vector<Rgb>& palette,
                         const std::vector<uint8_t>& indices);

// Samples that tell where they are and use the whole range, odd values included (the 16-bit
// pattern holds 0 and 65535).
Image8 pattern8(int rows, int cols, int chans);
Image16 pattern16(int rows, int cols, int chans);

}  // namespace cw::test
