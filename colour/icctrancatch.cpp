#include "colour/icctrancatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialogs.h"

namespace cw {

namespace {

TransformEngine& engine_slot() {
    static TransformEngine engine;
    return engine;
}

}  // namespace

TransformEngine set_transform_engine(TransformEngine engine) {
    return std::exchange(engine_slot(), std::move(engine));
}

ColorArray icctrancatch(const ColorArray& tempfile, const std::string& iccstring) {
    const TransformEngine& engine = engine_slot();
    EngineResult r = engine ? engine(tempfile, iccstring) : icctrans(tempfile, iccstring);
    if (r.ok()) return std::move(r.data);

    std::vector<std::string> msg = {
        "Call to icctrans.dll fails: ICC profile may have incorrect format", "String = ",
        iccstring};
    size_t width = 0;
    for (const auto& line : msg) width = std::max(width, line.size());
    for (const auto& line : msg) log_line(line + std::string(width - line.size(), ' '));
    // One box per user action: a broken profile fails every transform of a redraw, and a
    // row of boxes saying the same would have to be closed one by one. The console has them all.
    static long boxed_action = 0;
    const long action = user_action();
    if (action != 0 && action == boxed_action) return {};
    boxed_action = action;
    dialogs().message_wait(msg, "icctrans.dll failure: bad profile format?", MsgIcon::Error);
    return {};
}

ColorArray rgb2cmyk(const ColorArray& RGB, bool lcmyk) {
    if (!lcmyk) return RGB;
    if (RGB.chans < 3) return {};
    ColorArray out(RGB.rows, RGB.cols, 4);
    for (size_t i = 0, n = static_cast<size_t>(RGB.pixels()); i < n; ++i) {
        const double* p = RGB.pixel(i);
        double* q = out.pixel(i);
        double c = 1 - p[0], m = 1 - p[1], y = 1 - p[2];
        double k = std::min({c, m, y, 1.0});
        q[0] = (c - k) / (1.00001 - k) * 127.5;
        q[1] = (m - k) / (1.00001 - k) * 127.5;
        q[2] = (y - k) / (1.00001 - k) * 127.5;
        q[3] = k * 127.5;
    }
    return out;
}

}  // namespace cw
