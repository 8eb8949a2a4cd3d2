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

#include "platform/colour_engine/profile_tables.h"
#include "platform/colour_engine/transform_options.h"
#include "platform/core/parallel.h"
#include "platform/core/text.h"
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

// A device space's values end at its range, as an integer transform's do; L*a*b* and XYZ
// have no range. The limit is on LittleCMS's scale: 0..100 % for inks, 0..1 for the rest.
constexpr double kUnbounded = 0;

// One transform. A soft proof is two: into the simulated device, whose values are clipped
// there like any device's, and from it to the output.
struct CachedTransform {
    Handle handle;    // the whole transform, or the way into the simulated device
    Handle to_output; // a soft proof's way from the simulated device to the output; else empty
    cmsUInt32Number in_format = 0, mid_format = 0, out_format = 0;
    double in_scale = 1, out_scale = 1;  // LittleCMS value = interface value * in_scale
    double mid_limit = kUnbounded, out_limit = kUnbounded;  // on LittleCMS's scale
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

constexpr uint32_t sig(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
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
    if (const std::string tag = oversized_table(file.bytes); !tag.empty()) {
        error = "cannot open profile " + path + ": its " + tag +
                " tag claims a colour table larger than the tag";
        return nullptr;
    }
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

// A double format for a colour space, the factor from interface values to LittleCMS's and the
// top of the space's range on LittleCMS's scale (kUnbounded for L*a*b* and XYZ).
bool double_format(uint32_t space, cmsUInt32Number& format, double& scale, double& limit) {
    const auto [pt, n] = pixel_type(space);
    if (pt <= 0 || n <= 0 || n > 15) return false;
    format = FLOAT_SH(1) | COLORSPACE_SH(static_cast<cmsUInt32Number>(pt)) |
             CHANNELS_SH(static_cast<cmsUInt32Number>(n)) | BYTES_SH(0);
    // LittleCMS takes inks in 0..100 %; this interface has CMYK in 0..127.5 and other inks
    // in 0..1 like every device value.
    bool ink = pt == PT_CMY || (pt >= PT_MCH5 && pt <= PT_MCH15);
    scale = pt == PT_CMYK ? 100.0 / 127.5 : ink ? 100.0 : 1.0;
    // Every other space, device or not, is held in 0..1 of its encoding, as in a profile's
    // tables and an integer transform.
    const bool pcs = pt == PT_Lab || pt == PT_LabV2 || pt == PT_XYZ;
    limit = pcs ? kUnbounded : pt == PT_CMYK || ink ? 100.0 : 1.0;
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
    double unused_limit;
    if (!double_format(in_space, t.in_format, t.in_scale, unused_limit)) {
        error = "unsupported input colour space '" + space_text(in_space) + "'";
        return false;
    }
    double out_to_lcms;
    if (!double_format(out_space, t.out_format, out_to_lcms, t.out_limit)) {
        error = "unsupported output colour space '" + space_text(out_space) + "'";
        return false;
    }
    t.out_scale = 1.0 / out_to_lcms;

    const cmsContext ctx = engine_context();
    const cmsUInt32Number flags = o.bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    const auto intent = static_cast<cmsUInt32Number>(o.intent);
    auto keep = [&](cmsHTRANSFORM x, Handle& slot) {
        if (!x) return false;
        slot = Handle(x, [](void* p) { cmsDeleteTransform(p); });
        ++e.stats.transforms_built;
        return true;
    };
    if (!o.proofing()) {
        if (!keep(cmsCreateTransformTHR(ctx, in.handle.get(), t.in_format, out.handle.get(),
                                        t.out_format, intent, flags),
                  t.handle)) {
            error = "LittleCMS cannot build the transform";
            return false;
        }
        return true;
    }

    // A soft proof, in the two steps of LittleCMS's own proofing chain (input, proof, proof,
    // output): into the proof's device with the flow's intent and black point, then out of it
    // relative colorimetric into the output with the proofing intent, without black point.
    // LittleCMS's floating-point proof does not clip the device between them; these steps do.
    uint32_t mid_space = sig("RGB "), unused_space = sig("RGB ");
    chain_spaces(in.header, proof.header, unused_space, mid_space);
    double unused_scale;
    if (!double_format(mid_space, t.mid_format, unused_scale, t.mid_limit)) {
        error = "unsupported proofing colour space '" + space_text(mid_space) + "'";
        return false;
    }
    cmsHPROFILE second[2] = {proof.handle.get(), out.handle.get()};
    cmsBool no_bpc[2] = {FALSE, FALSE};
    cmsUInt32Number intents[2] = {INTENT_RELATIVE_COLORIMETRIC,
                                  static_cast<cmsUInt32Number>(o.proof_intent)};
    const cmsFloat64Number adaptation = cmsSetAdaptationStateTHR(ctx, -1);
    cmsFloat64Number adaptations[2] = {adaptation, adaptation};
    if (!keep(cmsCreateTransformTHR(ctx, in.handle.get(), t.in_format, proof.handle.get(),
                                    t.mid_format, intent, flags),
              t.handle) ||
        !keep(cmsCreateExtendedTransform(ctx, 2, second, no_bpc, intents, adaptations, nullptr,
                                         0, t.mid_format, t.out_format, 0),
              t.to_output)) {
        error = "LittleCMS cannot build the soft proof";
        return false;
    }
    return true;
}

// The cache key of one option text: the normalised text and the stamps of its profile files.
bool transform_key(const TransformOptions& o, std::vector<std::string>& stamps, std::string& key,
                   std::string& error) {
    key = normalised_options(o);
    for (const std::string* ref : {&o.input, &o.output, &o.proof}) {
        std::string stamp;
        if (!ref->empty() && !is_builtin_ref(*ref) && !profile_stamp(*ref, stamp, error))
            return false;
        stamps.push_back(stamp);
        key += '|' + stamp;
    }
    return true;
}

// The transform of one option text, cached under its key.
bool find_transform(const TransformOptions& o, const std::vector<std::string>& stamps,
                    const std::string& key, CachedTransform& t, std::string& error) {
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

// Clips to 0..limit (none for kUnbounded) and multiplies by f, in one pass.
void clip_and_scale(double* v, size_t n, double limit, double f) {
    if (limit != kUnbounded)
        for (size_t i = 0; i < n; ++i) v[i] = std::clamp(v[i], 0.0, limit);
    if (f != 1.0)
        for (size_t i = 0; i < n; ++i) v[i] *= f;
}

// Pixels [first, end) of a transform from `src` (interface values) into `dst`. Work goes in
// slices that stay in the processor's cache between the steps.
void transform_range(const CachedTransform& t, const double* src, double* dst, size_t first,
                     size_t end) {
    constexpr size_t kSlice = 4096;
    const size_t in_chans = T_CHANNELS(t.in_format), out_chans = T_CHANNELS(t.out_format);
    const size_t mid_chans = T_CHANNELS(t.mid_format);
    std::vector<double> in_buf(t.in_scale != 1.0 ? kSlice * in_chans : 0);
    std::vector<double> mid_buf(t.to_output ? kSlice * mid_chans : 0);
    for (size_t done = first; done < end; done += kSlice) {
        const size_t n = std::min(kSlice, end - done);
        const auto count = static_cast<cmsUInt32Number>(n);
        const double* in = src + done * in_chans;
        if (!in_buf.empty()) {
            std::copy(in, in + n * in_chans, in_buf.begin());
            clip_and_scale(in_buf.data(), n * in_chans, kUnbounded, t.in_scale);
            in = in_buf.data();
        }
        double* out = dst + done * out_chans;
        if (t.to_output) {
            cmsDoTransform(t.handle.get(), in, mid_buf.data(), count);
            clip_and_scale(mid_buf.data(), n * mid_chans, t.mid_limit, 1.0);
            cmsDoTransform(t.to_output.get(), mid_buf.data(), out, count);
        } else {
            cmsDoTransform(t.handle.get(), in, out, count);
        }
        clip_and_scale(out, n * out_chans, t.out_limit, t.out_scale);
    }
}

// `pixels` pixels from `src` into `dst`, shared among threads: a float transform keeps no
// per-call state, so LittleCMS runs one transform on several threads at once. The LittleCMS
// errors of all threads come back.
std::string transform_parallel(const CachedTransform& t, const double* src, double* dst, size_t pixels) {
    const size_t parts = static_cast<size_t>(transform_threads(pixels));
    const size_t step = (pixels + parts - 1) / parts;
    std::vector<std::string> errors(parts);
    auto run_part = [&](size_t part) {
        take_lcms_errors();
        clear_vector_state();  // on each thread
        const size_t first = part * step;
        transform_range(t, src, dst, first, std::min(pixels, first + step));
        errors[part] = take_lcms_errors();
    };
    std::vector<std::thread> workers;
    for (size_t part = 1; part < parts; ++part) workers.emplace_back(run_part, part);
    run_part(0);
    for (auto& w : workers) w.join();
    std::string lcms;
    for (const auto& e : errors) lcms += e;
    return lcms;
}

// The transform of one call, which may raise (icctrans catches).
EngineResult transform_data(const ColorArray& data, const std::string& options) {
    clear_vector_state();  // LittleCMS's SSE code runs slowly after Qt's AVX code
    EngineResult r;
    auto o = parse_transform_options(options, &r.error);
    if (!o) {
        r.error = "bad option text \"" + options + "\": " + r.error;
        return r;
    }
    std::vector<std::string> stamps;
    std::string key;
    if (!transform_key(*o, stamps, key, r.error)) return r;
    CachedTransform t;
    if (!find_transform(*o, stamps, key, t, r.error)) return r;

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
    // (every pixel is written below: a buffer that a caller let go of serves as it is)
    ColorArray out = unfilled(data.rows, data.cols, out_chans);
    const std::string lcms = transform_parallel(t, data.data.data(), out.data.data(), static_cast<size_t>(data.pixels()));
    if (!lcms.empty()) {
        r.error = "LittleCMS failed during the transform (" + lcms + ")";
        return r;
    }
    r.data = std::move(out);
    return r;
}

}  // namespace

std::optional<ProfileValues> profile_values(const std::string& text) {
    const std::string ref = strtrim(text);
    const std::string builtin = builtin_profile_name(ref);
    if (is_builtin_ref(ref) && builtin.empty()) return std::nullopt;
    std::string stamp, error;
    if (builtin.empty() && !profile_stamp(ref, stamp, error)) return std::nullopt;
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    take_lcms_errors();
    const CachedProfile* c = get_profile(e, builtin.empty() ? ref : builtin, stamp, error);
    take_lcms_errors();
    if (!c) return std::nullopt;
    std::string space = space_text(c->header.space);
    while (!space.empty() && space.back() == ' ') space.pop_back();
    return ProfileValues{space, pixel_type(c->header.space).second};
}

int transform_threads(size_t pixels) {
    // 4k pixels take half a millisecond or more, ten times what starting a thread costs: the
    // drawings' 128 x 128 grids get four threads, a whole target every core.
    constexpr size_t kPerThread = size_t{1} << 12;
    if (pixels < 2 * kPerThread) return 1;
    return static_cast<int>(std::clamp<size_t>(pixels / kPerThread, 1, static_cast<size_t>(usable_cpus())));
}

EngineResult icctrans(const ColorArray& data, const std::string& options) {
    // Whatever a damaged profile provokes (memory for a huge table, ...) ends here as a
    // failure of the call.
    try {
        return transform_data(data, options);
    } catch (const std::exception& e) {
        EngineResult r;
        r.error = std::string("the transform failed: ") + e.what();
        return r;
    }
}

std::vector<uint8_t> srgb_profile_file() {
    const Handle h = profile_handle(open_builtin("*sRGB"));
    if (!h) return {};
    cmsSetProfileVersion(h.get(), 2.1);
    cmsUInt32Number n = 0;
    if (!cmsSaveProfileToMem(h.get(), nullptr, &n) || n == 0) return {};
    std::vector<uint8_t> bytes(n);
    if (!cmsSaveProfileToMem(h.get(), bytes.data(), &n) || n < 128) return {};
    bytes.resize(n);
    // The header's creation date (bytes 24-35, six big-endian numbers) is the time of the
    // call: a fixed one makes every picture that embeds the profile the same at every build.
    const uint16_t date[6] = {2009, 12, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        bytes[24 + 2 * i] = static_cast<uint8_t>(date[i] >> 8);
        bytes[25 + 2 * i] = static_cast<uint8_t>(date[i] & 0xFF);
    }
    return bytes;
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
