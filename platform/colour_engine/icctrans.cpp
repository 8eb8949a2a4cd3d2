#include "platform/colour_engine/icctrans.h"

#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/colour_engine/transform_options.h"
#include "platform/core/vector_state.h"
#include "platform/files/regular_file.h"
#include "platform/shell/file_stamp.h"

namespace cw {

namespace {

// ---- LittleCMS errors ----------------------------------------------------------------------

// LittleCMS reports errors through a callback; they are collected per thread and read after
// each step, so an error becomes the call's failure instead of a half-done result.
thread_local std::string t_lcms_errors;

void collect_lcms_error(cmsContext, cmsUInt32Number, const char* text) {
    if (!t_lcms_errors.empty()) t_lcms_errors += "; ";
    t_lcms_errors += text ? text : "unknown LittleCMS error";
}

std::string take_lcms_errors() { return std::exchange(t_lcms_errors, {}); }

cmsContext engine_context() {
    static cmsContext ctx = [] {
        cmsContext c = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(c, collect_lcms_error);
        return c;
    }();
    return ctx;
}

// ---- cache -----------------------------------------------------------------------------------

using Handle = std::shared_ptr<void>;  // a cmsHPROFILE or cmsHTRANSFORM with its deleter

Handle profile_handle(cmsHPROFILE h) {
    return Handle(h, [](void* p) { cmsCloseProfile(p); });
}

// A few entries, most recently used first.
template <class V>
class LruCache {
public:
    explicit LruCache(size_t capacity) : capacity_(capacity) {}

    V* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    void put(const std::string& key, V value) {
        if (auto it = index_.find(key); it != index_.end()) {
            items_.erase(it->second);
            index_.erase(it);
        }
        items_.emplace_front(key, std::move(value));
        index_[key] = items_.begin();
        if (items_.size() > capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
    }
    void clear() {
        index_.clear();
        items_.clear();
    }

private:
    size_t capacity_;
    std::list<std::pair<std::string, V>> items_;
    std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator>
        index_;
};

// The header fields the engine decides by, read as the integers they are: a damaged header
// may hold any 32-bit value, which no LittleCMS enumeration can carry.
struct HeaderFields {
    uint32_t device_class = 0, space = 0, pcs = 0;
};

struct CachedProfile {
    std::string stamp;  // file_stamp when read; empty for built-ins
    Handle handle;
    HeaderFields header;
};

struct CachedTransform {
    Handle handle;
    cmsUInt32Number in_format = 0, out_format = 0;
    double in_scale = 1, out_scale = 1;  // LittleCMS value = interface value * in_scale
};

struct Engine {
    std::mutex mutex;
    LruCache<CachedProfile> profiles{32};
    LruCache<CachedTransform> transforms{64};
    EngineCacheStats stats;
};

Engine& engine() {
    static Engine e;
    return e;
}

// ---- profiles --------------------------------------------------------------------------------

// The stamp of a profile file (file_stamp.h), or an error text.
bool profile_stamp(const std::string& path, std::string& stamp, std::string& error) {
    std::error_code ec;
    [[maybe_unused]] auto size = std::filesystem::file_size(path, ec);  // ec names what is wrong
    std::optional<std::string> s = ec ? std::nullopt : file_stamp(path);
    if (!s) {
        error = "cannot read profile " + path + ": " + (ec ? ec.message() : "no access");
        return false;
    }
    stamp = std::move(*s);
    return true;
}

cmsHPROFILE open_builtin(const std::string& name) {
    cmsContext ctx = engine_context();
    if (name == "*Lab") return cmsCreateLab4ProfileTHR(ctx, nullptr);  // D50
    if (name == "*LabD65") {
        cmsCIExyY d65;
        cmsWhitePointFromTemp(&d65, 6504);
        return cmsCreateLab4ProfileTHR(ctx, &d65);
    }
    if (name == "*sRGB") return cmsCreate_sRGBProfileTHR(ctx);
    if (name == "*XYZ") return cmsCreateXYZProfileTHR(ctx);
    return nullptr;
}

uint32_t be32(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

HeaderFields header_fields(const std::string& bytes) {
    HeaderFields f;
    if (bytes.size() < 24) return f;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    return {be32(b + 12), be32(b + 16), be32(b + 20)};
}

// A built-in profile's header, from its serialised form.
HeaderFields builtin_header(cmsHPROFILE h) {
    cmsUInt32Number n = 0;
    if (!cmsSaveProfileToMem(h, nullptr, &n) || n < 128) return {};
    std::string bytes(n, '\0');
    if (!cmsSaveProfileToMem(h, bytes.data(), &n)) return {};
    return header_fields(bytes);
}

// No profile is this large; a link to a device or a huge file is not read to its end.
constexpr uint64_t kMaxProfileBytes = uint64_t{256} << 20;

// The whole file is read into memory, so the open profile does not depend on the file
// staying as it was. Only a regular file is opened: a FIFO would block.
cmsHPROFILE open_file_profile(const std::string& path, HeaderFields& header, std::string& error) {
    const FileBytes file = read_regular_file(path, kMaxProfileBytes);
    if (!file.ok()) {
        error = "cannot read profile " + path + ": " + file.error;
        return nullptr;
    }
    header = header_fields(file.bytes);
    cmsHPROFILE h = cmsOpenProfileFromMemTHR(engine_context(), file.bytes.data(),
                                             static_cast<cmsUInt32Number>(file.bytes.size()));
    if (!h) error = "cannot open profile " + path;
    return h;
}

// The profile of one reference, from the cache when its file is unchanged. Caller holds the
// engine's lock.
const CachedProfile* get_profile(Engine& e, const std::string& ref, const std::string& stamp,
                                 std::string& error) {
    if (CachedProfile* c = e.profiles.find(ref); c && c->stamp == stamp) return c;
    HeaderFields header;
    cmsHPROFILE h = is_builtin_ref(ref) ? open_builtin(ref) : open_file_profile(ref, header, error);
    if (!h) {
        if (error.empty()) error = "cannot make built-in profile " + ref;
        return nullptr;
    }
    if (is_builtin_ref(ref)) header = builtin_header(h);
    ++e.stats.profiles_opened;
    e.profiles.put(ref, {stamp, profile_handle(h), header});
    return e.profiles.find(ref);
}

// ---- formats ---------------------------------------------------------------------------------

constexpr uint32_t sig(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// The colour spaces of the data going in and coming out, as LittleCMS pairs a chain of
// profiles: a device profile reads device values, a profile met after the connection space
// (or a device link) is used in its other direction.
void chain_spaces(const HeaderFields& in, const HeaderFields& out, uint32_t& in_space,
                  uint32_t& out_space) {
    uint32_t post = in.space;
    const HeaderFields* chain[2] = {&in, &out};
    for (int i = 0; i < 2; ++i) {
        const bool device_side = post != sig("XYZ ") && post != sig("Lab ");
        uint32_t from, to;
        if (device_side || chain[i]->device_class == sig("link")) {
            from = chain[i]->space;
            to = chain[i]->pcs;
        } else {
            from = chain[i]->pcs;
            to = chain[i]->space;
        }
        if (i == 0) in_space = from;
        post = to;
    }
    out_space = post;
}

// LittleCMS's pixel type and channel count of a colour-space signature; {0, 0} for one it
// does not know.
std::pair<int, int> pixel_type(uint32_t space) {
    struct Known {
        uint32_t sig;
        int type, channels;
    };
    static constexpr Known known[] = {
        {sig("GRAY"), PT_GRAY, 1}, {sig("RGB "), PT_RGB, 3},   {sig("CMY "), PT_CMY, 3},
        {sig("CMYK"), PT_CMYK, 4}, {sig("YCbr"), PT_YCbCr, 3}, {sig("Luv "), PT_YUV, 3},
        {sig("XYZ "), PT_XYZ, 3},  {sig("Lab "), PT_Lab, 3},   {sig("LuvK"), PT_YUVK, 4},
        {sig("HSV "), PT_HSV, 3},  {sig("HLS "), PT_HLS, 3},   {sig("Yxy "), PT_Yxy, 3},
    };
    for (const Known& k : known)
        if (k.sig == space) return {k.type, k.channels};
    // "MCH1".."MCHF" and "1CLR".."FCLR": 1 to 15 inks.
    const char digits[] = "123456789ABCDEF";
    for (int n = 1; n <= 15; ++n) {
        const auto d = uint32_t(uint8_t(digits[n - 1]));
        if (space == ((sig("MCH ") & 0xFFFFFF00u) | d) || space == ((sig(" CLR") & 0x00FFFFFFu) | d << 24))
            return {PT_MCH1 + n - 1, n};
    }
    return {0, 0};
}

// A double format for a colour space, and the factor from interface values to LittleCMS's.
bool double_format(uint32_t space, cmsUInt32Number& format, double& scale) {
    const auto [pt, n] = pixel_type(space);
    if (pt <= 0 || n <= 0 || n > 15) return false;
    format = FLOAT_SH(1) | COLORSPACE_SH(static_cast<cmsUInt32Number>(pt)) |
             CHANNELS_SH(static_cast<cmsUInt32Number>(n)) | BYTES_SH(0);
    // LittleCMS takes inks in 0..100 %; this interface has CMYK in 0..127.5 and other inks
    // in 0..1 like every device value.
    bool ink = pt == PT_CMY || (pt >= PT_MCH5 && pt <= PT_MCH15);
    scale = pt == PT_CMYK ? 100.0 / 127.5 : ink ? 100.0 : 1.0;
    return true;
}

std::string space_text(uint32_t s) {
    std::string t;
    for (int shift = 24; shift >= 0; shift -= 8) t += static_cast<char>((s >> shift) & 0xff);
    return t;
}

// Builds the transform of one option text. Caller holds the engine's lock.
bool build_transform(Engine& e, const TransformOptions& o, const std::vector<std::string>& stamps,
                     CachedTransform& t, std::string& error) {
    // Copies: a later lookup may push an entry out of the cache.
    CachedProfile in, out, proof;
    for (auto [ref, stamp, into] : {std::tuple{&o.input, &stamps[0], &in},
                                    std::tuple{&o.output, &stamps[1], &out},
                                    std::tuple{&o.proof, &stamps[2], &proof}}) {
        if (into == &proof && !o.proofing()) continue;
        const CachedProfile* c = get_profile(e, *ref, *stamp, error);
        if (!c) return false;
        *into = *c;
    }
    for (const CachedProfile* c : {&in, &out, &proof})
        if (c->handle && c->header.device_class == sig("nmcl")) {
            error = "named colour profiles are not supported";
            return false;
        }
    uint32_t in_space = sig("RGB "), out_space = sig("RGB ");
    chain_spaces(in.header, out.header, in_space, out_space);
    if (!double_format(in_space, t.in_format, t.in_scale)) {
        error = "unsupported input colour space '" + space_text(in_space) + "'";
        return false;
    }
    double out_to_lcms;
    if (!double_format(out_space, t.out_format, out_to_lcms)) {
        error = "unsupported output colour space '" + space_text(out_space) + "'";
        return false;
    }
    t.out_scale = 1.0 / out_to_lcms;

    cmsUInt32Number flags = o.bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    cmsHTRANSFORM x;
    if (o.proofing())
        x = cmsCreateProofingTransformTHR(engine_context(), in.handle.get(), t.in_format,
                                          out.handle.get(), t.out_format, proof.handle.get(),
                                          static_cast<cmsUInt32Number>(o.intent),
                                          static_cast<cmsUInt32Number>(o.proof_intent),
                                          flags | cmsFLAGS_SOFTPROOFING);
    else
        x = cmsCreateTransformTHR(engine_context(), in.handle.get(), t.in_format, out.handle.get(),
                                  t.out_format,
                                  static_cast<cmsUInt32Number>(o.intent), flags);
    if (!x) {
        error = "LittleCMS cannot build the transform";
        return false;
    }
    t.handle = Handle(x, [](void* p) { cmsDeleteTransform(p); });
    ++e.stats.transforms_built;
    return true;
}

// The transform of one option text, cached under the normalised text and the stamps of its
// profile files.
bool find_transform(const TransformOptions& o, CachedTransform& t, std::string& error) {
    std::vector<std::string> stamps;
    std::string key = normalised_options(o);
    for (const std::string* ref : {&o.input, &o.output, &o.proof}) {
        std::string stamp;
        if (!ref->empty() && !is_builtin_ref(*ref) && !profile_stamp(*ref, stamp, error))
            return false;
        stamps.push_back(stamp);
        key += '|' + stamp;
    }
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    if (CachedTransform* c = e.transforms.find(key)) {
        ++e.stats.transform_hits;
        t = *c;
        return true;
    }
    take_lcms_errors();
    bool built = build_transform(e, o, stamps, t, error);
    std::string lcms = take_lcms_errors();
    if (built && !lcms.empty()) built = false;  // an error on the way is a failure
    if (!built) {
        if (error.empty()) error = "LittleCMS cannot build the transform";
        if (!lcms.empty()) error += " (" + lcms + ")";
        return false;
    }
    e.transforms.put(key, t);
    return true;
}

void scale_values(double* v, size_t n, double f) {
    if (f == 1.0) return;
    for (size_t i = 0; i < n; ++i) v[i] *= f;
}

}  // namespace

EngineResult icctrans(const ColorArray& data, const std::string& options) {
    clear_vector_state();  // LittleCMS's SSE code runs slowly after Qt's AVX code
    EngineResult r;
    auto o = parse_transform_options(options, &r.error);
    if (!o) {
        r.error = "bad option text \"" + options + "\": " + r.error;
        return r;
    }
    CachedTransform t;
    if (!find_transform(*o, t, r.error)) return r;

    int in_chans = static_cast<int>(T_CHANNELS(t.in_format));
    int out_chans = static_cast<int>(T_CHANNELS(t.out_format));
    // No colours in, none out: not a failure once the profiles and options are good.
    if (data.pixels() == 0) {
        r.data = ColorArray(data.rows, data.cols, out_chans);
        return r;
    }
    if (data.chans != in_chans) {
        r.error = "the data have " + std::to_string(data.chans) + " channels, the input profile " +
                  o->input + " takes " + std::to_string(in_chans);
        return r;
    }
    ColorArray out(data.rows, data.cols, out_chans);
    const double* src = data.data.data();
    std::vector<double> scaled;
    if (t.in_scale != 1.0) {
        scaled = data.data;
        scale_values(scaled.data(), scaled.size(), t.in_scale);
        src = scaled.data();
    }
    // Large arrays are split among a few threads: a float transform keeps no per-call state,
    // so LittleCMS runs one transform on several threads at once. Errors are collected per
    // thread.
    const size_t pixels = static_cast<size_t>(data.pixels());
    // 16k pixels take a few milliseconds, far more than starting a thread; a profile choice's
    // 511 distinct target columns (130816 pixels) get all four threads.
    constexpr size_t kPerThread = size_t{1} << 14;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::clamp<size_t>(pixels / kPerThread, 1, std::min<size_t>(4, cores));
    const size_t step = (pixels + parts - 1) / parts;
    std::vector<std::string> errors(parts);
    auto run_part = [&](size_t part) {
        take_lcms_errors();
        clear_vector_state();  // on each thread
        const size_t first = part * step;
        const size_t end = std::min(pixels, first + step);
        // cmsDoTransform counts pixels in 32 bits.
        constexpr size_t kChunk = size_t{1} << 30;
        for (size_t done = first; done < end; done += kChunk) {
            size_t n = std::min(kChunk, end - done);
            cmsDoTransform(t.handle.get(), src + done * in_chans,
                           out.data.data() + done * out_chans, static_cast<cmsUInt32Number>(n));
        }
        errors[part] = take_lcms_errors();
    };
    std::vector<std::thread> workers;
    for (size_t part = 1; part < parts; ++part) workers.emplace_back(run_part, part);
    run_part(0);
    for (auto& w : workers) w.join();
    std::string lcms;
    for (const auto& e : errors) lcms += e;
    if (!lcms.empty()) {
        r.error = "LittleCMS failed during the transform (" + lcms + ")";
        return r;
    }
    scale_values(out.data.data(), out.data.size(), t.out_scale);
    r.data = std::move(out);
    return r;
}

EngineCacheStats engine_cache_stats() {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    return e.stats;
}

void clear_engine_cache() {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    e.transforms.clear();
    e.profiles.clear();
    e.stats = {};
}

}  // namespace cw
