// JPEG, PNG, BMP, GIF (and whatever else Qt's plugins read) through QImageReader and
// QImageWriter. Qt's own warnings about a file are collected into the result instead of going
// to the console.
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/files/regular_file.h"
#include "platform/image_io/codecs.h"
#include "platform/image_io/qt_image.h"

namespace cw::image_codec {
namespace {

// Collects the Qt messages of one read or write (image plugins report through qWarning).
class QtMessageCapture {
public:
    QtMessageCapture() : previous_(qInstallMessageHandler(&QtMessageCapture::handler)) {
        outer_ = active_;
        active_ = this;
    }
    ~QtMessageCapture() {
        active_ = outer_;
        qInstallMessageHandler(previous_);
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;
    std::vector<std::string> messages;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (active_ && active_->messages.size() < 20) active_->messages.push_back(text.toStdString());
    }
    static inline thread_local QtMessageCapture* active_ = nullptr;
    QtMessageHandler previous_;
    QtMessageCapture* outer_ = nullptr;
};

// What the PNG header says: bit depth and colour type decide grey/colour and 8/16 bits,
// which Qt's decoded format does not always tell (grey with alpha comes back as RGBA).
struct PngHeader {
    bool signature = false;  // the file starts as a PNG does
    bool valid = false;      // and its first chunk is the header
    int bit_depth = 0;
    int colour_type = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
};

PngHeader png_header(const std::string& path) {
    PngHeader h;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return h;
    unsigned char b[26];
    const bool got = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    h.signature = got && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
    if (h.signature && std::memcmp(b + 12, "IHDR", 4) == 0) {
        h.valid = true;
        h.bit_depth = b[24];
        h.colour_type = b[25];
    }
    return h;
}

// Walks the chunks up to IEND. libpng prints its own complaint about a truncated file straight
// to the console (Qt does not take its error messages), so a cut file is caught here first;
// and libpng allocates a text chunk's declared length before it reads it, so a chunk longer
// than the file (a 45-byte file claiming 2 GB) must never reach it, not even for the size.
std::string png_structure_error(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "Cannot open the file";
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    long pos = 8;
    std::string why = "The PNG file is truncated";
    while (pos + 12 <= size) {
        unsigned char head[8];
        if (std::fseek(f, pos, SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) break;
        const uint32_t len = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 |
                             uint32_t(head[2]) << 8 | head[3];
        if (len > 0x7FFFFFFFu) {
            why = "The PNG file is damaged";
            break;
        }
        pos += 12 + long(len);
        if (pos > size) break;
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            why.clear();
            break;
        }
    }
    std::fclose(f);
    return why;
}

// Grey when every palette entry is grey (QImage::isGrayscale wants the exact 0..255 ramp).
bool palette_is_grey(const QImage& img) {
    const QList<QRgb> table = img.colorTable();
    return !table.isEmpty() &&
           std::all_of(table.begin(), table.end(), [](QRgb c) { return qIsGray(c); });
}

bool is_16bit_format(QImage::Format f) {
    return f == QImage::Format_RGBX64 || f == QImage::Format_RGBA64 ||
           f == QImage::Format_RGBA64_Premultiplied || f == QImage::Format_Grayscale16;
}

bool is_grey_format(QImage::Format f) {
    return f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16;
}

bool is_palette_format(QImage::Format f) {
    return f == QImage::Format_Indexed8 || f == QImage::Format_Mono ||
           f == QImage::Format_MonoLSB;
}

// Qt's decoded picture as our array: grey stays one channel (also a grey palette), colour is
// RGB with alpha dropped, 16-bit sources stay 16-bit. Grey with alpha comes from Qt as RGBA
// with equal channels: its first channel is the grey, taken without any alpha weighting.
template <class T>
Array3<T> copy_channels(const QImage& src, bool grey) {
    const int w = src.width(), h = src.height();
    const int in_chans = src.depth() / int(8 * sizeof(T)), out_chans = grey ? 1 : 3;
    Array3<T> out = blank_image<T>(h, w, out_chans);
    for (int r = 0; r < h; ++r) {
        const auto* line = reinterpret_cast<const T*>(src.constScanLine(r));
        T* dst = out.pixel(size_t(r) * w);
        if (in_chans == out_chans) {
            std::memcpy(dst, line, size_t(w) * out_chans * sizeof(T));
            continue;
        }
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < out_chans; ++k) dst[out_chans * x + k] = line[in_chans * x + k];
    }
    return out;
}

ImageArray from_qimage(const QImage& img, bool grey, bool sixteen) {
    const QImage::Format f = img.format();
    grey = grey || is_grey_format(f);
    if (sixteen)
        return copy_channels<uint16_t>(
            img.convertToFormat(f == QImage::Format_Grayscale16 ? f : QImage::Format_RGBA64), grey);
    const bool grey_source = f == QImage::Format_Grayscale8 || (grey && is_palette_format(f));
    return copy_channels<uint8_t>(
        img.convertToFormat(grey_source ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888),
        grey);
}

// How many bytes of decoded picture (4 a pixel) one byte of a file can give at most: far
// beyond any real compression (deflate stops near 1000, LZW near 4000, JPEG lower still), but
// a 74-byte BMP claiming 200 million pixels is refused.
constexpr uint64_t kMaxExpansion = uint64_t{1} << 16;

// The same for a BMP, whose header says how it is stored. Without compression it holds every
// row of its pixels (at 1 bit a pixel a byte gives 8 pixels, 32 bytes of picture); run-length
// coding (RLE8, RLE4) gives at most 255 pixels for 2 bytes. Other compressions take the
// general limit. A BMP of 6 KB that claimed 54 million pixels took Qt half a minute.
uint64_t bmp_max_expansion(const std::string& path) {
    const FileBytes head = read_regular_file(path, 34, true);
    if (!head.ok() || head.bytes.size() < 18) return kMaxExpansion;
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(head.bytes[at + i]);
        return v;
    };
    const uint32_t header = le32(14);
    if (header == 12) return 32;  // the oldest header has no compression
    if (header < 40 || head.bytes.size() < 34) return kMaxExpansion;
    switch (le32(30)) {
        case 0:   // none
        case 3:   // none, with bit fields
        case 6: return 32;
        case 1:   // RLE8
        case 2: return 512;  // RLE4
        default: return kMaxExpansion;
    }
}

// Qt's allocation limit (in MB) for a file of `file_size` bytes: what the file can hold by the
// rule above, and never more than a picture at our pixel limit in 16-bit RGBA. It holds for
// the formats whose size Qt learns only while decoding too (a BMP stored top-down). Qt's
// limit is one for all readers, so reads through Qt take turns.
std::unique_lock<std::mutex> limit_allocation(qint64 file_size) {
    static std::mutex turns;
    std::unique_lock<std::mutex> turn(turns);
    const uint64_t cap_mb = kMaxPixels * 8 / (1 << 20) + 1;
    const uint64_t file_mb = uint64_t(std::max<qint64>(file_size, 1)) * kMaxExpansion / (1 << 20) + 1;
    QImageReader::setAllocationLimit(static_cast<int>(std::min(cap_mb, file_mb)));
    return turn;
}

// The file opened here and handed to Qt open: a QString cannot hold a name that is not UTF-8,
// and only a regular file is opened (closed when the object goes).
std::unique_ptr<QFile> opened(const std::string& path) {
    auto f = std::make_unique<QFile>();
    const int fd = open_regular_file(path);
    if (fd >= 0 && !f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
    return f;
}

std::string our_word(const QByteArray& qt_format) {
    std::string w = qt_format.toLower().toStdString();
    if (w == "jpeg") return "jpg";
    if (w == "tiff") return "tif";
    return w;
}

}  // namespace

std::string qt_probe(const std::string& path, const std::string& hint) {
    QtMessageCapture quiet;
    const auto file = opened(path);
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    // The content first; then the name's extension, as Qt takes it from a file name (a TGA
    // has no magic numbers).
    const QByteArray tries[] = {QByteArray::fromStdString(hint), QByteArray::fromStdString(ext).toLower()};
    for (int i = 0; i < 2; ++i) {
        file->seek(0);
        QImageReader reader(file.get(), tries[i]);
        reader.setDecideFormatFromContent(i == 0);
        if (reader.canRead()) return reader.format().toStdString();
    }
    return "";
}

bool qt_can_write(const std::string& qt_format) {
    return QImageWriter::supportedImageFormats().contains(QByteArray::fromStdString(qt_format));
}

ImageInfoResult qt_info(const std::string& path, const std::string& qt_format) {
    QtMessageCapture capture;
    const PngHeader png = png_header(path);
    if (png.signature)
        if (std::string why = png_structure_error(path); !why.empty())
            return failure<ImageInfoResult>(why);
    const auto file = opened(path);
    const auto turn = limit_allocation(file->size());
    QImageReader reader(file.get(), QByteArray::fromStdString(qt_format));
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return failure<ImageInfoResult>("Cannot read the image: " + reader.errorString().toStdString());
    ImageInfo info;
    info.Format = our_word(reader.format());
    info.Width = size.width();
    info.Height = size.height();
    const QImage::Format f = reader.imageFormat();
    if (png.valid) {
        static const int samples[] = {1, 0, 3, 1, 2, 0, 4};
        const int ct = png.colour_type <= 6 ? png.colour_type : 1;
        info.BitsPerSample = png.bit_depth;
        info.SamplesPerPixel = std::max(1, samples[ct]);
        info.BitDepth = png.bit_depth * info.SamplesPerPixel;
        info.ColorType = ct == 3 ? "indexed" : (ct == 0 || ct == 4) ? "grayscale" : "truecolor";
    } else if (is_palette_format(f)) {
        info.ColorType = "indexed";
        info.BitsPerSample = f == QImage::Format_Indexed8 ? 8 : 1;
        info.SamplesPerPixel = 1;
        info.BitDepth = info.BitsPerSample;
    } else if (f != QImage::Format_Invalid) {
        const bool grey = is_grey_format(f);
        info.ColorType = grey ? "grayscale" : "truecolor";
        info.BitsPerSample = is_16bit_format(f) ? 16 : 8;
        const bool alpha = QImage::toPixelFormat(f).alphaUsage() == QPixelFormat::UsesAlpha;
        info.SamplesPerPixel = (grey ? 1 : 3) + (alpha ? 1 : 0);
        info.BitDepth = info.BitsPerSample * info.SamplesPerPixel;
    }
    ImageInfoResult res;
    // One record per image of the file (the frames of an animated GIF).
    res.info.assign(size_t(std::max(1, reader.imageCount())), info);
    res.warnings = capture.messages;
    return res;
}

ImageReadResult qt_read(const std::string& path, const std::string& qt_format, int index) {
    QtMessageCapture capture;
    const auto file = opened(path);
    const auto turn = limit_allocation(file->size());
    QImageReader reader(file.get(), QByteArray::fromStdString(qt_format));
    reader.setAutoTransform(false);  // pixels as stored, whatever the orientation tag says
    const PngHeader png = png_header(path);
    if (png.signature)
        if (std::string why = png_structure_error(path); !why.empty())
            return failure<ImageReadResult>(why);
    const QSize size = reader.size();
    if (size.isValid() && uint64_t(size.width()) * size.height() > kMaxPixels)
        return failure<ImageReadResult>(too_large_text(size.width(), size.height()));
    const uint64_t expansion = reader.format() == "bmp" ? bmp_max_expansion(path) : kMaxExpansion;
    if (size.isValid() && uint64_t(size.width()) * size.height() * 4 >
                              uint64_t(std::max<qint64>(file->size(), 1)) * expansion)
        return failure<ImageReadResult>("The file is far too small for the " +
                                        std::to_string(size.width()) + " x " +
                                        std::to_string(size.height()) + " pixels it declares");
    QImage img;
    // Frames that cannot be jumped to are read one after the other.
    if (index > 0 && !reader.jumpToImage(index))
        for (int i = 0; i < index; ++i)
            if (!reader.read(&img)) break;
    if (!reader.read(&img) || img.isNull()) {
        std::string why = reader.errorString().toStdString();
        if (!capture.messages.empty()) why += ": " + capture.messages.front();
        return failure<ImageReadResult>("Cannot read the image: " + why);
    }
    const bool palette = is_palette_format(img.format());
    bool grey = is_grey_format(img.format()) || (palette && palette_is_grey(img));
    bool sixteen = is_16bit_format(img.format());
    if (png.valid) {
        grey = png.colour_type == 0 || png.colour_type == 4 ||
               (png.colour_type == 3 && (palette ? palette_is_grey(img) : img.allGray()));
        sixteen = png.bit_depth == 16;
    }
    // Qt hands GIF frames over as true colour; every GIF is a palette image, and one whose
    // colours are all grey is returned as grey.
    if (reader.format() == "gif" && !palette) grey = img.allGray();
    ImageReadResult res;
    res.image = from_qimage(img, grey, sixteen);
    res.format = our_word(reader.format());
    res.warnings = capture.messages;
    return res;
}

std::vector<uint8_t> qt_icc_profile(const std::string& path) {
    QtMessageCapture capture;
    QImageReader reader(QString::fromStdString(path));
    const QByteArray icc = reader.read().colorSpace().iccProfile();
    return std::vector<uint8_t>(icc.begin(), icc.end());
}

double qt_ppi(const std::string& path) {
    QtMessageCapture capture;
    QImageReader reader(QString::fromStdString(path));
    return reader.read().dotsPerMeterX() * 0.0254;
}

ImageIoOutcome qt_write(const ImageArray& image, const std::string& path,
                        const std::string& qt_format, int quality, const ImageWriteOptions& options) {
    if (image.chans() != 1 && image.chans() != 3)
        return failure("Only grey or RGB images can be written");
    const bool png = qt_format == "png";
    if (image.is16() && !png)
        return failure("16-bit images can be written only as PNG, TIFF, PPM or PGM");
    const bool grey = image.chans() == 1;
    QImage::Format f = image.is16() ? (grey ? QImage::Format_Grayscale16 : QImage::Format_RGBX64)
                                    : (grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    QImage q(image.cols(), image.rows(), f);
    if (q.isNull()) return failure("Not enough memory to write the image");
    const int w = image.cols();
    for (int r = 0; r < image.rows(); ++r) {
        if (!image.is16()) {
            std::memcpy(q.scanLine(r), image.u8.pixel(size_t(r) * w), size_t(w) * image.chans());
            continue;
        }
        auto* line = reinterpret_cast<uint16_t*>(q.scanLine(r));
        const uint16_t* src = image.u16.pixel(size_t(r) * w);
        if (grey) {
            std::memcpy(line, src, size_t(w) * 2);
        } else {
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 3; ++k) line[4 * x + k] = src[3 * x + k];
                line[4 * x + 3] = 0xFFFF;
            }
        }
    }
    QtMessageCapture capture;
    if (png && !options.icc_profile.empty()) {
        const QByteArray icc(reinterpret_cast<const char*>(options.icc_profile.data()),
                             static_cast<qsizetype>(options.icc_profile.size()));
        const QColorSpace cs = QColorSpace::fromIccProfile(icc);
        if (!cs.isValid()) return failure("The colour profile to embed is not valid");
        q.setColorSpace(cs);
    }
    if (options.ppi > 0) {
        const int per_metre = static_cast<int>(std::lround(options.ppi / 0.0254));
        q.setDotsPerMeterX(per_metre);
        q.setDotsPerMeterY(per_metre);
    }
    // Encoded in memory, then written: a writer on the file itself says "Unknown error" when
    // the disk is full, where the system's reason tells the user what to do.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArray::fromStdString(qt_format));
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(q)) return failure("Writing the image failed: " + writer.errorString().toStdString());
    buffer.close();
    const std::string why = write_whole_file(path, {encoded.constData(), size_t(encoded.size())});
    if (!why.empty()) return failure("Writing the image failed: " + why);
    return {};
}

}  // namespace cw::image_codec

namespace cw {

ImageArray image_from_qimage(const QImage& img) {
    return image_codec::from_qimage(img, false, image_codec::is_16bit_format(img.format()));
}

}  // namespace cw
