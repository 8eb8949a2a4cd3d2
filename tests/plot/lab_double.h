// Colour-engine doubles of known geometry for the drawings of the a*b* and difference maps,
// and a target whose every sample tells where it lies.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "colour/hsl.h"
#include "colour/icctrancatch.h"
#include "platform/core/array.h"

namespace cw::test {

// A target whose every sample tells where it lies: R = row / 1000, G = column / 2000.
inline ColorArray located_target() {
    ColorArray t(256, 1088, 3, 0.0);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 1088; ++c) {
            t(r, c, 0) = (r + 1) / 1000.0;
            t(r, c, 1) = (c + 1) / 2000.0;
        }
    return t;
}

// The profile an option text reads its data through: what stands between "-i " and " -o".
inline std::string profile_of(const std::string& options) {
    const size_t i = options.find("-i ") + 3;
    return options.substr(i, options.find(" -o") - i);
}

// A colour engine of known geometry: every transform maps the device values by `fn`, given
// the profile that reads them. `fail` refuses the transforms it picks; with `keep_data` the
// data of every call are kept in `data`.
class LabDouble {
public:
    using Fn = std::function<ColorArray(const ColorArray& device, const std::string& profile)>;
    explicit LabDouble(Fn fn) : fn_(std::move(fn)) {
        previous_ = set_transform_engine([this](const ColorArray& d, const std::string& o) {
            calls.push_back(o);
            if (keep_data) data.push_back(d);
            if (fail && fail(d, o)) return EngineResult{ColorArray(), "refused"};
            return EngineResult{fn_(d, profile_of(o)), ""};
        });
    }
    ~LabDouble() { set_transform_engine(previous_); }
    std::vector<std::string> calls;
    std::function<bool(const ColorArray&, const std::string&)> fail;
    bool keep_data = false;
    std::vector<ColorArray> data;

private:
    Fn fn_;
    TransformEngine previous_;
};

// L* 50, a* the sample's row, b* its column (from located_target).
inline ColorArray where_from(const ColorArray& d, const std::string&) {
    ColorArray out(d.rows, d.cols, 3);
    for (size_t i = 0; i < static_cast<size_t>(d.pixels()); ++i) {
        out.pixel(i)[0] = 50;
        out.pixel(i)[1] = d.pixel(i)[0] * 1000;
        out.pixel(i)[2] = d.pixel(i)[1] * 2000;
    }
    return out;
}

// Each colour on a circle by its HSL hue, of the radius `radius(profile, S, L)`, centred on
// (`cx`, 0).
inline ColorArray on_circle(const ColorArray& d, const std::string& prof,
                            const std::function<double(const std::string&, double, double)>& radius,
                            double cx = 0) {
    const ColorArray hsl = rgb2hsl(d);
    ColorArray out(d.rows, d.cols, 3);
    for (size_t i = 0; i < static_cast<size_t>(d.pixels()); ++i) {
        const double* p = hsl.pixel(i);
        const double r = radius(prof, p[1], p[2]), t = 2 * std::numbers::pi * p[0];
        out.pixel(i)[0] = 50;
        out.pixel(i)[1] = cx + r * std::cos(t);
        out.pixel(i)[2] = r * std::sin(t);
    }
    return out;
}

}  // namespace cw::test
