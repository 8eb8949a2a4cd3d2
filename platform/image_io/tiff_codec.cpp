// TIFF through libtiff: information of every page, 8/16-bit reads, palette and bilevel images,
// 8/16-bit writes. libtiff's error and warning texts are collected per file into the result;
// nothing is printed and nothing aborts.
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "platform/core/text.h"
#include "platform/image_io/codecs.h"

namespace cw::image_codec {
namespace {

constexpr size_t kMaxPages = 10000;

struct TiffMessages {
    std::string path;
    std::string error;  // the first error: later ones follow from it
    std::vector<std::string> warnings;

    // libtiff names the function, or the file itself, as the message's module; the file's
    // name is left to the caller.
    std::string text(const char* module, const char* fmt, va_list ap) const {
        char buf[1024];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        if (!module || !*module || module == path) return buf;
        return std::string(module) + ": " + buf;
    }
};

int on_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<TiffMessages*>(user);
    std::string text = m->text(module, fmt, ap);
    if (m->error.empty()) m->error = text;
    return 1;  // handled: libtiff prints nothing
}

int on_warning(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<TiffMessages*>(user);
    if (m->warnings.size() < 20) m->warnings.push_back(m->text(module, fmt, ap));
    return 1;
}

// One open TIFF with its own message sink.
class TiffFile {
public:
    TiffFile(const std::string& path, const char* mode) {
        msgs_.path = path;
        TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(opts, on_error, &msgs_);
        TIFFOpenOptionsSetWarningHandlerExtR(opts, on_warning, &msgs_);
        tif_ = TIFFOpenExt(path.c_str(), mode, opts);
        TIFFOpenOptionsFree(opts);
    }
    ~TiffFile() {
        if (tif_) TIFFClose(tif_);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* get() const { return tif_; }
    // Closes the file (flushing a written one); false when that failed.
    bool close() {
        if (!tif_) return false;
        bool ok = TIFFFlush(tif_) == 1 && msgs_.error.empty();
        TIFFClose(tif_);
        tif_ = nullptr;
        return ok;
    }
    // libtiff's own words for what went wrong, or `fallback`.
    std::string why(const std::string& fallback) const {
        return msgs_.error.empty() ? fallback : msgs_.error;
    }
    const std::vector<std::string>& warnings() const { return msgs_.warnings; }

private:
    TiffMessages msgs_;
    TIFF* tif_ = nullptr;
};

std::string compression_name(uint16_t c) {
    switch (c) {
        case COMPRESSION_NONE: return "Uncompressed";
        case COMPRESSION_CCITTRLE: return "CCITT 1D";
        case COMPRESSION_CCITTFAX3: return "Group 3 Fax";
        case COMPRESSION_CCITTFAX4: return "Group 4 Fax";
        case COMPRESSION_LZW: return "LZW";
        case COMPRESSION_OJPEG: return "OJPEG";
        case COMPRESSION_JPEG: return "JPEG";
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: return "Deflate";
        case COMPRESSION_PACKBITS: return "PackBits";
        case COMPRESSION_NEXT: return "NeXT";
        case COMPRESSION_CCITTRLEW: return "CCITT RLEW";
        case COMPRESSION_THUNDERSCAN: return "Thunderscan";
        case COMPRESSION_PIXARLOG: return "PixarLog";
        case COMPRESSION_SGILOG: return "SGILog";
        case COMPRESSION_SGILOG24: return "SGILog24";
        case COMPRESSION_JBIG: return "JBIG";
        case COMPRESSION_LZMA: return "LZMA";
        case COMPRESSION_ZSTD: return "ZSTD";
        case COMPRESSION_WEBP: return "WEBP";
        case COMPRESSION_JXL: return "JPEG XL";
        default: return "Unknown (" + std::to_string(c) + ")";
    }
}

std::string sample_format_name(uint16_t f) {
    switch (f) {
        case SAMPLEFORMAT_UINT: return "Unsigned integer";
        case SAMPLEFORMAT_INT: return "Two's complement signed integer";
        case SAMPLEFORMAT_IEEEFP: return "IEEE floating point";
        case SAMPLEFORMAT_COMPLEXINT: return "Complex integer";
        case SAMPLEFORMAT_COMPLEXIEEEFP: return "Complex floating point";
        default: return "Unspecified";
    }
}

std::string colour_type_name(uint16_t photometric, int colour_samples) {
    switch (photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE: return "grayscale";
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_YCBCR: return "truecolor";
        case PHOTOMETRIC_PALETTE: return "indexed";
        case PHOTOMETRIC_SEPARATED: return colour_samples == 4 ? "CMYK" : "separated";
        case PHOTOMETRIC_CIELAB:
        case PHOTOMETRIC_ICCLAB:
        case PHOTOMETRIC_ITULAB: return "CIELAB";
        case PHOTOMETRIC_LOGL: return "LogL";
        case PHOTOMETRIC_LOGLUV: return "LogLuv";
        case PHOTOMETRIC_MASK: return "mask";
        default: return "unknown";
    }
}

std::string tag_text(TIFF* tif, ttag_t tag) {
    char* s = nullptr;
    if (TIFFGetField(tif, tag, &s) == 1 && s) return s;
    return "";
}

// The tags of the current directory that decide how it is read.
struct Page {
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t compression = COMPRESSION_NONE, sample_format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG, extra = 0;
    bool tiled = false;

    int colour_samples() const { return std::max(1, int(spp) - int(extra)); }
    bool grey() const {
        return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    }
};

Page read_page_tags(TIFF* tif) {
    Page p;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &p.sample_format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric) != 1)
        p.photometric = p.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t* types = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &p.extra, &types) != 1) p.extra = 0;
    p.tiled = TIFFIsTiled(tif) != 0;
    return p;
}

ImageInfo page_info(TIFF* tif) {
    Page p = read_page_tags(tif);
    ImageInfo info;
    info.Format = "tif";
    info.Width = static_cast<int>(std::min<uint32_t>(p.width, INT32_MAX));
    info.Height = static_cast<int>(std::min<uint32_t>(p.height, INT32_MAX));
    info.BitsPerSample = p.bps;
    info.SamplesPerPixel = p.spp;
    info.BitDepth = p.bps * p.spp;
    info.ColorType = colour_type_name(p.photometric, p.colour_samples());
    info.Make = tag_text(tif, TIFFTAG_MAKE);
    info.Model = tag_text(tif, TIFFTAG_MODEL);
    info.Compression = compression_name(p.compression);
    info.SampleFormat = sample_format_name(p.sample_format);
    return info;
}

// ---- reading -----------------------------------------------------------------------------

// Decodes plane `plane` (all samples when contiguous) of the current page into `dst`, rows of
// `rowbytes` bytes packed one after the other, as libtiff delivers them (bits MSB first, 16-bit
// samples in native order). Strips and tiles alike.
bool decode_plane(TIFF* tif, const Page& p, int plane, uint8_t* dst, size_t rowbytes) {
    const int spp_plane = p.planar == PLANARCONFIG_SEPARATE ? 1 : p.spp;
    if (!p.tiled) {
        uint32_t rps = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
        rps = std::clamp<uint32_t>(rps, 1, p.height);
        const uint32_t strips = (p.height + rps - 1) / rps;
        for (uint32_t s = 0; s < strips; ++s) {
            const uint32_t rows = std::min(rps, p.height - s * rps);
            const tmsize_t want = static_cast<tmsize_t>(rows * rowbytes);
            const uint32_t strip = static_cast<uint32_t>(plane) * strips + s;
            if (TIFFReadEncodedStrip(tif, strip, dst + size_t(s) * rps * rowbytes, want) != want)
                return false;
        }
        return true;
    }
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tile_size = TIFFTileSize(tif);
    if (tw == 0 || th == 0 || tile_size <= 0) return false;
    // Tile widths are multiples of 16 pixels, so every tile starts on a byte.
    const size_t tile_rowbytes = (uint64_t(tw) * spp_plane * p.bps + 7) / 8;
    if (tile_rowbytes * th > static_cast<uint64_t>(tile_size)) return false;
    std::vector<uint8_t> buf(static_cast<size_t>(tile_size));
    for (uint32_t y = 0; y < p.height; y += th)
        for (uint32_t x = 0; x < p.width; x += tw) {
            const uint32_t tile = TIFFComputeTile(tif, x, y, 0, static_cast<uint16_t>(plane));
            if (TIFFReadEncodedTile(tif, tile, buf.data(), tile_size) < 0) return false;
            const size_t xoff = uint64_t(x) * spp_plane * p.bps / 8;
            const size_t n = std::min(tile_rowbytes, rowbytes - xoff);
            for (uint32_t r = 0; r < th && y + r < p.height; ++r)
                std::memcpy(dst + size_t(y + r) * rowbytes + xoff, buf.data() + r * tile_rowbytes,
                            n);
        }
    return true;
}

// Sample `k` of pixel `x` in a packed row of `bits`-bit samples, `spp` samples a pixel.
inline uint32_t packed_sample(const uint8_t* row, uint32_t x, int spp, int k, int bits) {
    const uint64_t i = uint64_t(x) * spp + k;
    switch (bits) {
        case 8: return row[i];
        case 16: {
            uint16_t v;
            std::memcpy(&v, row + 2 * i, 2);
            return v;
        }
        default: {
            const uint64_t bit = i * bits;
            const int shift = 8 - bits - int(bit % 8);
            return (row[bit / 8] >> shift) & ((1u << bits) - 1);
        }
    }
}

struct Decoded {
    std::vector<uint8_t> bytes;
    size_t rowbytes = 0;
};

// The whole page, contiguous or not, as packed rows of all its samples interleaved.
bool decode_all(TIFF* tif, const Page& p, Decoded& out) {
    out.rowbytes = (uint64_t(p.width) * p.spp * p.bps + 7) / 8;
    out.bytes.assign(out.rowbytes * p.height, 0);
    if (p.planar != PLANARCONFIG_SEPARATE || p.spp == 1)
        return decode_plane(tif, p, 0, out.bytes.data(), out.rowbytes);
    // Callers send separate planes here only with whole-byte samples.
    const size_t bytes = p.bps / 8;
    const size_t plane_row = size_t(p.width) * bytes;
    std::vector<uint8_t> plane(plane_row * p.height);
    for (int k = 0; k < p.spp; ++k) {
        if (!decode_plane(tif, p, k, plane.data(), plane_row)) return false;
        for (uint32_t r = 0; r < p.height; ++r) {
            const uint8_t* src = plane.data() + r * plane_row;
            uint8_t* dst = out.bytes.data() + r * out.rowbytes + k * bytes;
            for (uint32_t x = 0; x < p.width; ++x)
                std::memcpy(dst + size_t(x) * p.spp * bytes, src + x * bytes, bytes);
        }
    }
    return true;
}

// Strips small enough to pass through a buffer that stays in the processor's cache.
constexpr tmsize_t kStreamedStrip = tmsize_t{8} << 20;

// Grey or RGB of 8 or 16 bits in strips that hold the result's samples in its order: read
// without filling the result first (filling it cost half as much again as the whole read).
bool streamable(TIFF* tif, const Page& p, int chans) {
    const bool contiguous = p.planar != PLANARCONFIG_SEPARATE || p.spp == 1;
    const tmsize_t strip = TIFFStripSize(tif);
    return !p.tiled && contiguous && p.spp == chans && p.photometric != PHOTOMETRIC_MINISWHITE &&
           strip > 0 && strip <= kStreamedStrip;
}

// The file mapped into memory while the object lives (libtiff's own mapping procedure);
// nothing when it cannot be mapped.
class MappedFile {
public:
    explicit MappedFile(TIFF* tif) : tif_(tif) {
        TIFFMapFileProc map = TIFFGetMapFileProc(tif);
        if (!map || !map(TIFFClientdata(tif), &base_, &size_)) base_ = nullptr;
    }
    ~MappedFile() {
        if (base_) TIFFGetUnmapFileProc(tif_)(TIFFClientdata(tif_), base_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // `n` bytes from `offset`, or nullptr when they are not all in the file.
    const uint8_t* bytes(uint64_t offset, uint64_t n) const {
        if (!base_ || offset > size_ || n > size_ - offset) return nullptr;
        return static_cast<const uint8_t*>(base_) + offset;
    }

private:
    TIFF* tif_;
    void* base_ = nullptr;
    toff_t size_ = 0;
};

// Each strip is appended to the result, so its memory is written once. Uncompressed strips
// in the machine's byte order are the samples as they stand and are copied from the mapped
// file; any other strip is decoded into a small buffer first.
template <class T>
bool read_streamed(TIFF* tif, const Page& p, int chans, Array3<T>& img) {
    const size_t row_samples = size_t(p.width) * chans;
    uint32_t rps = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    rps = std::clamp<uint32_t>(rps, 1, p.height);
    const uint32_t strips = (p.height + rps - 1) / rps;
    uint16_t fill_order = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fill_order);
    const bool raw = p.compression == COMPRESSION_NONE && fill_order == FILLORDER_MSB2LSB &&
                     (sizeof(T) == 1 || !TIFFIsByteSwapped(tif));
    std::optional<MappedFile> file;
    if (raw) file.emplace(tif);
    std::vector<T> data;
    data.reserve(row_samples * p.height);
    std::vector<T> strip;
    for (uint32_t s = 0; s < strips; ++s) {
        const size_t n = row_samples * std::min(rps, p.height - s * rps);
        const uint64_t want = n * sizeof(T);
        const uint64_t offset = file ? TIFFGetStrileOffset(tif, s) : 0;
        const uint8_t* mapped = file && offset % alignof(T) == 0 &&
                                        TIFFGetStrileByteCount(tif, s) >= want
                                    ? file->bytes(offset, want)
                                    : nullptr;
        if (mapped) {
            const T* first = reinterpret_cast<const T*>(mapped);
            data.insert(data.end(), first, first + n);
            continue;
        }
        strip.resize(row_samples * rps);
        if (TIFFReadEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(want)) !=
            static_cast<tmsize_t>(want))
            return false;
        data.insert(data.end(), strip.begin(), strip.begin() + static_cast<std::ptrdiff_t>(n));
    }
    img.rows = static_cast<int>(p.height);
    img.cols = static_cast<int>(p.width);
    img.chans = chans;
    img.data = std::move(data);
    return true;
}

// Grey or RGB of 8 or 16 bits: the common case, decoded straight into the result when the
// file's layout is the result's layout.
template <class T>
bool read_direct(TIFF* tif, const Page& p, Array3<T>& img) {
    const int chans = img.chans;
    const bool invert = p.photometric == PHOTOMETRIC_MINISWHITE;
    if (p.planar != PLANARCONFIG_SEPARATE && p.spp == chans && !invert)
        return decode_plane(tif, p, 0, reinterpret_cast<uint8_t*>(img.data.data()),
                            size_t(p.width) * chans * sizeof(T));
    if (p.planar == PLANARCONFIG_SEPARATE) {
        // Only the colour planes are decoded; alpha planes are skipped.
        std::vector<T> plane(size_t(p.width) * p.height);
        for (int k = 0; k < chans; ++k) {
            if (!decode_plane(tif, p, k, reinterpret_cast<uint8_t*>(plane.data()),
                              size_t(p.width) * sizeof(T)))
                return false;
            for (size_t i = 0; i < plane.size(); ++i) img.data[i * chans + k] = plane[i];
        }
    } else {
        Decoded d;
        if (!decode_all(tif, p, d)) return false;
        const T* src = reinterpret_cast<const T*>(d.bytes.data());
        for (size_t i = 0, n = size_t(p.width) * p.height; i < n; ++i)
            for (int k = 0; k < chans; ++k) img.data[i * chans + k] = src[i * p.spp + k];
    }
    if (invert)
        for (T& v : img.data) v = static_cast<T>(std::numeric_limits<T>::max() - v);
    return true;
}

// Grey of 1, 2 or 4 bits: scaled to 0..255 (1 bit becomes 0/255), white-is-zero turned round.
bool read_low_bit_grey(TIFF* tif, const Page& p, Image8& img) {
    Decoded d;
    if (!decode_all(tif, p, d)) return false;
    const uint32_t maxv = (1u << p.bps) - 1;
    const bool invert = p.photometric == PHOTOMETRIC_MINISWHITE;
    for (uint32_t r = 0; r < p.height; ++r) {
        const uint8_t* row = d.bytes.data() + r * d.rowbytes;
        for (uint32_t x = 0; x < p.width; ++x) {
            uint32_t v = packed_sample(row, x, p.spp, 0, p.bps);
            if (invert) v = maxv - v;
            img(int(r), int(x)) = static_cast<uint8_t>(v * 255 / maxv);
        }
    }
    return true;
}

// Palette image: its colours, as grey when every palette entry is grey.
ImageReadResult read_palette(TIFF* tif, const Page& p) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || !red || !green || !blue)
        return failure<ImageReadResult>("The palette image has no palette");
    const uint32_t entries = 1u << p.bps;
    // Old writers store 8-bit palette values; genuine 16-bit ones exceed 255 somewhere.
    bool eight = true, grey = true;
    for (uint32_t i = 0; i < entries; ++i) {
        eight = eight && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        grey = grey && red[i] == green[i] && green[i] == blue[i];
    }
    auto to8 = [eight](uint16_t v) { return static_cast<uint8_t>(eight ? v : v >> 8); };
    Decoded d;
    if (!decode_all(tif, p, d)) return failure<ImageReadResult>("");
    Image8 img = blank_image<uint8_t>(p.height, p.width, grey ? 1 : 3);
    for (uint32_t r = 0; r < p.height; ++r) {
        const uint8_t* row = d.bytes.data() + r * d.rowbytes;
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t i = packed_sample(row, x, p.spp, 0, p.bps);
            uint8_t* px = img.pixel(size_t(r) * p.width + x);
            px[0] = to8(red[i]);
            if (!grey) {
                px[1] = to8(green[i]);
                px[2] = to8(blue[i]);
            }
        }
    }
    ImageReadResult res;
    res.image = std::move(img);
    return res;
}

// Anything else libtiff can turn into 8-bit RGB (YCbCr, CIE L*a*b*, old JPEG, RGB of
// fewer than 8 bits, ...).
ImageReadResult read_via_rgba(TIFF* tif, const Page& p) {
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why))
        return failure<ImageReadResult>(std::string("This TIFF image cannot be read: ") + why);
    std::vector<uint32_t> raster(size_t(p.width) * p.height);
    if (!TIFFReadRGBAImageOriented(tif, p.width, p.height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return failure<ImageReadResult>("");
    const int chans = p.grey() ? 1 : 3;
    Image8 img = blank_image<uint8_t>(p.height, p.width, chans);
    for (size_t i = 0; i < raster.size(); ++i) {
        uint8_t* px = img.pixel(i);
        px[0] = static_cast<uint8_t>(TIFFGetR(raster[i]));
        if (chans == 3) {
            px[1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
            px[2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
        }
    }
    ImageReadResult res;
    res.image = std::move(img);
    return res;
}

// The page's refusal under this program's rules, or "" when it can be read.
std::string refusal(const Page& p) {
    if (p.sample_format == SAMPLEFORMAT_IEEEFP || p.sample_format == SAMPLEFORMAT_COMPLEXIEEEFP)
        return "Floating-point TIFF images are not supported";
    if (p.sample_format != SAMPLEFORMAT_UINT && p.sample_format != SAMPLEFORMAT_VOID)
        return "TIFF images of signed or complex samples are not supported";
    if (p.photometric == PHOTOMETRIC_SEPARATED) return "CMYK TIFF images are not supported";
    if (p.bps != 1 && p.bps != 2 && p.bps != 4 && p.bps != 8 && p.bps != 16)
        return "TIFF images of " + std::to_string(p.bps) + " bits per sample are not supported";
    return "";
}

// How many bytes of decoded data one byte of a strip can give at most, by compression.
// Beyond these a file is not a picture but a claim: a few hundred bytes that announce
// gigabytes.
uint64_t max_expansion(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE: return 1;
        case COMPRESSION_PACKBITS: return 128;     // 2 bytes give 128 at most
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: return 1100;     // deflate's limit is 1032
        case COMPRESSION_LZW: return 4096;         // a 12-bit code gives at most 4096 bytes
        default: return uint64_t{1} << 16;         // fax, JPEG, ZSTD, ...: generous
    }
}

// "" when the strips or tiles of the page lie in the file and can hold its pixels, else why
// not. Checked before the picture's memory is taken.
std::string data_problem(TIFF* tif, const Page& p) {
    struct stat st;
    if (::fstat(TIFFFileno(tif), &st) != 0) return "The TIFF file cannot be read";
    const uint64_t file_size = uint64_t(st.st_size);
    const std::string missing = "The TIFF file does not hold the data of its " +
                                std::to_string(p.width) + " x " + std::to_string(p.height) +
                                " pixels";
    const uint32_t count = p.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0) return missing;
    uint64_t present = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
        if (bytes == 0 || offset >= file_size) return missing;
        present += std::min(bytes, file_size - offset);
    }
    const uint64_t decoded = (uint64_t(p.width) * p.spp * p.bps + 7) / 8 * p.height;
    const uint64_t ratio = max_expansion(p.compression);
    if ((decoded + ratio - 1) / ratio > present) return missing;
    return "";
}

ImageReadResult read_page(TIFF* tif, const Page& p) {
    if (std::string why = refusal(p); !why.empty()) return failure<ImageReadResult>(why);
    if (p.width == 0 || p.height == 0)
        return failure<ImageReadResult>("The TIFF image has no pixels");
    if (uint64_t(p.width) * p.height > kMaxPixels)
        return failure<ImageReadResult>(too_large_text(p.width, p.height));
    if (std::string why = data_problem(tif, p); !why.empty()) return failure<ImageReadResult>(why);
    const bool whole_bytes = p.bps == 8 || p.bps == 16;
    const bool plain = p.compression != COMPRESSION_OJPEG &&
                       (p.compression != COMPRESSION_JPEG || p.photometric != PHOTOMETRIC_YCBCR);
    ImageReadResult res;
    bool ok = true;
    if (plain && whole_bytes && (p.grey() || (p.photometric == PHOTOMETRIC_RGB && p.spp >= 3))) {
        const int chans = p.grey() ? 1 : 3;
        auto read = [&](auto sample) {
            using T = decltype(sample);
            Array3<T> img;
            if (streamable(tif, p, chans)) {
                ok = read_streamed(tif, p, chans, img);
            } else {
                img = blank_image<T>(p.height, p.width, chans);
                ok = read_direct(tif, p, img);
            }
            res.image = std::move(img);
        };
        if (p.bps == 16)
            read(uint16_t{});
        else
            read(uint8_t{});
    } else if (plain && p.grey() && (p.planar != PLANARCONFIG_SEPARATE || p.spp == 1)) {
        Image8 img = blank_image<uint8_t>(p.height, p.width, 1);
        ok = read_low_bit_grey(tif, p, img);
        res.image = std::move(img);
    } else if (plain && p.photometric == PHOTOMETRIC_PALETTE &&
               (p.planar != PLANARCONFIG_SEPARATE || p.spp == 1)) {
        res = read_palette(tif, p);
        ok = res.ok();
    } else {
        res = read_via_rgba(tif, p);
        ok = res.ok();
    }
    if (!ok && res.error.empty()) res = failure<ImageReadResult>("");
    if (!ok) res.image = {};
    return res;
}

// ---- writing -----------------------------------------------------------------------------

uint16_t compression_code(const std::string& name) {
    if (strcmpi(name, "lzw")) return COMPRESSION_LZW;
    if (strcmpi(name, "deflate")) return COMPRESSION_ADOBE_DEFLATE;
    if (strcmpi(name, "packbits")) return COMPRESSION_PACKBITS;
    if (strcmpi(name, "none") || name.empty()) return COMPRESSION_NONE;
    return 0;
}

template <class T>
bool write_page(TIFF* tif, const Array3<T>& img, uint16_t compression,
                const ImageWriteOptions& opt, int page, int pages) {
    const size_t rowbytes = size_t(img.cols) * img.chans * sizeof(T);
    const uint32_t rps = static_cast<uint32_t>(std::max<size_t>(1, (256 * 1024) / rowbytes));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.cols));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.rows));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8 * sizeof(T)));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(img.chans));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, img.chans == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
    if (!opt.tiff_make.empty()) TIFFSetField(tif, TIFFTAG_MAKE, opt.tiff_make.c_str());
    if (!opt.icc_profile.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(opt.icc_profile.size()), opt.icc_profile.data());
    if (opt.ppi > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(opt.ppi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(opt.ppi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    }
    if (pages > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
    }
    // libtiff may change the buffer it is handed (predictor, byte order): give it a copy.
    std::vector<uint8_t> strip;
    const auto* src = reinterpret_cast<const uint8_t*>(img.data.data());
    for (uint32_t s = 0, r = 0; r < uint32_t(img.rows); ++s, r += rps) {
        const size_t bytes = std::min<size_t>(rps, img.rows - r) * rowbytes;
        strip.assign(src + r * rowbytes, src + r * rowbytes + bytes);
        if (TIFFWriteEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(bytes)) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) == 1;
}

}  // namespace

ImageInfoResult tiff_info(const std::string& path) {
    TiffFile f(path, "rm");
    if (!f.get()) return failure<ImageInfoResult>(f.why("Cannot open the TIFF file"));
    ImageInfoResult res;
    do {
        res.info.push_back(page_info(f.get()));
    } while (res.info.size() < kMaxPages && TIFFReadDirectory(f.get()) == 1);
    // A damaged later directory leaves the pages before it usable; say what happened.
    res.warnings = f.warnings();
    std::string late_error = f.why("");
    if (!late_error.empty()) res.warnings.push_back(late_error);
    return res;
}

ImageReadResult tiff_read(const std::string& path, int page) {
    // "m": no memory mapping. Plain reads let libtiff put uncompressed strips straight into
    // the result, and spare the page faults of a fresh mapping: several times faster.
    TiffFile f(path, "rm");
    if (!f.get()) return failure<ImageReadResult>(f.why("Cannot open the TIFF file"));
    if (page < 0 || TIFFSetDirectory(f.get(), static_cast<tdir_t>(page)) != 1)
        return failure<ImageReadResult>("The TIFF file has no image " + std::to_string(page + 1));
    ImageReadResult res;
    try {
        res = read_page(f.get(), read_page_tags(f.get()));
    } catch (const std::bad_alloc&) {
        res = failure<ImageReadResult>("Not enough memory to read the TIFF image");
    }
    if (!res.ok() && res.error.empty()) res.error = f.why("The TIFF image data are damaged");
    res.format = "tif";
    res.warnings = f.warnings();
    return res;
}

std::vector<uint8_t> tiff_icc_profile(const std::string& path) {
    TiffFile f(path, "rm");
    if (!f.get()) return {};
    uint32_t n = 0;
    const uint8_t* data = nullptr;
    if (TIFFGetField(f.get(), TIFFTAG_ICCPROFILE, &n, &data) != 1 || !data) return {};
    return std::vector<uint8_t>(data, data + n);
}

double tiff_ppi(const std::string& path) {
    TiffFile f(path, "rm");
    if (!f.get()) return 0;
    float x = 0;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(f.get(), TIFFTAG_XRESOLUTION, &x) != 1) return 0;
    TIFFGetFieldDefaulted(f.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) return x * 2.54;
    return unit == RESUNIT_INCH ? x : 0;
}

ImageIoOutcome tiff_write(const std::vector<const ImageArray*>& pages, const std::string& path,
                          const ImageWriteOptions& options) {
    const uint16_t compression = compression_code(options.tiff_compression);
    if (compression == 0) return failure("Unknown TIFF compression: " + options.tiff_compression);
    uint64_t total = 0;
    for (const ImageArray* page : pages) {
        const ImageArray& p = *page;
        if (p.empty()) return failure("An empty image cannot be written");
        if (p.chans() != 1 && p.chans() != 3)
            return failure("Only grey or RGB images can be written as TIFF");
        total += uint64_t(p.rows()) * p.cols() * p.chans() * (p.is16() ? 2 : 1);
    }
    // Classic TIFF offsets stop at 4 GB; BigTIFF beyond that.
    TiffFile f(path, total > (uint64_t{3} << 30) ? "w8" : "w");
    if (!f.get()) return failure(f.why("Cannot create the TIFF file"));
    const int n = static_cast<int>(pages.size());
    for (int i = 0; i < n; ++i) {
        const ImageArray& p = *pages[i];
        bool ok = p.is16() ? write_page(f.get(), p.u16, compression, options, i, n)
                           : write_page(f.get(), p.u8, compression, options, i, n);
        if (!ok) return failure(f.why("Writing the TIFF file failed"));
    }
    if (!f.close()) return failure(f.why("Writing the TIFF file failed"));
    return {};
}

}  // namespace cw::image_codec
