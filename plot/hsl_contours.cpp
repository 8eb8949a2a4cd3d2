#include "plot/hsl_contours.h"

#include <cmath>
#include <optional>

#include "colour/hsl.h"
#include "colour/smoothing.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/graphics/model/graphics.h"
#include "platform/numerics/filter.h"
#include "platform/ui/axes_control.h"
#include "plot/plot_controls.h"
#include "plot/preview.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

const std::string kDeltaPrefix = "Delta (difference from nominal): ";

int hsl_quantity(int hslplot) { return 1 + (hslplot - 1) % 3; }

// Everything the drawing needs, worked out before the first object is made.
struct HslMaps {
    ColorArray rgbdata;  // the monitor rendering of the zone
    ColorArray s_smooth;  // smoothed HSL (or its difference from nominal)
};

std::optional<HslMaps> hsl_maps(const MainWindowState& h, const PlotContext& ctx) {
    const Zone zone = plot_zone(PlotType::HslContourMaps, h.hslplot, h.printest.on != 0, ctx.outarg->cols);
    auto rgbdata = monitor_convert(h, ctx, for_profile(zone_of(ctx.outarg, zone), ctx.out_cmyk), hsl_monitor_string(h));
    if (!rgbdata) return std::nullopt;
    ColorArray s_hsl = rgb2hsl(*rgbdata);
    if (s_hsl.empty()) return std::nullopt;
    unwrap_hue(s_hsl);

    if (h.hsldelta) {
        // The nominal is the input box's device RGB; four-channel (CMYK) values are no RGB,
        // so the target's own zone, where every flow starts, stands in for them.
        ColorArray nominal = zone_of(ctx.intarg, zone);
        if (nominal.chans != 3) {
            log_line("Delta: box " + std::to_string(ctx.mplt) +
                     " holds CMYK values, so the differences are measured from the test target's own colours");
            nominal = zone_of(h.ftarg, zone);
        }
        ColorArray s_nom = rgb2hsl(nominal);
        if (s_nom.empty() || !s_nom.same_shape(s_hsl)) return std::nullopt;
        unwrap_hue(s_nom);
        s_hsl = s_hsl - s_nom;
    }

    const Matrix hsmk = hsl_kernel(s_hsl.rows);
    std::vector<Matrix> planes;
    for (int c = 0; c < 3; ++c) planes.push_back(smooth2(hsmk, plane(s_hsl, c)));
    return HslMaps{std::move(*rgbdata), stack_planes(planes)};
}

// The monitor rendering moved towards white by `hslight` (0: unchanged, 1: white).
Image8 background(const ColorArray& rgbdata, double hslight) {
    return to_image8(map(rgbdata, [hslight](double v) { return hslight + (1 - hslight) * v; }));
}

}  // namespace

std::string hsl_monitor_string(const MainWindowState& h) {
    return "-t1 -i " + h.outprof + " -p " + h.labtmpr + " -o " + h.montemp + " -r" +
           monitor_intent_option(h.mon_intent);
}

void unwrap_hue(ColorArray& hsl) {
    const int n = hsl.cols;
    const int left_end = static_cast<int>(round_half_away(0.35 * n));
    const int right_start = static_cast<int>(round_half_away(0.65 * n));
    for (int r = 0; r < hsl.rows; ++r)
        for (int c = 1; c <= n; ++c) {
            double& hue = hsl(r, c - 1, 0);
            if (c <= left_end && hue > 0.7) hue -= 1;
            if (c >= right_start && hue < 0.3) hue += 1;
        }
}

Matrix hsl_kernel(int rows) {
    const Matrix ones2 = ones(2, 2);
    Matrix k = ones2;
    const int nkrnl = static_cast<int>(std::ceil(rows / 50.0));
    for (int i = 0; i < nkrnl; ++i) k = conv2(k, ones2);
    const double total = sum_all(k);
    return map(k, [total](double v) { return v / total; });
}

std::vector<double> hsl_xticks(int columns) {
    std::vector<double> t;
    for (int k = 0; k <= 6; ++k) t.push_back(round_half_away((columns - 1) * k / 6.0001) + 1);
    return t;
}

std::vector<double> hsl_yticks(int rows) {
    std::vector<double> t;
    for (int k = 0; k <= 5; ++k) t.push_back(round_half_away((rows - 1) * k / 5.0001) + 1);
    return t;
}

const std::vector<std::string>& hsl_xlabels(int hslctp) {
    static const std::vector<std::string> hue = {"R(0)", "Y(1)", "G(2)", "C(3)", "B(4)", "M(5)", "R(6)"};
    // Six labels for seven ticks: the axis repeats the list, so the last tick reads "R" again.
    static const std::vector<std::string> other = {"R", "Y", "G", "C", "B", "M"};
    return hslctp == 1 ? hue : other;
}

const std::vector<std::string>& hsl_ylabels() {
    static const std::vector<std::string> labels = {"1.0", "0.8", "0.6", "0.4", "0.2", "0"};
    return labels;
}

std::vector<double> hsl_levels(int hslctp, bool delta) {
    if (hslctp == 1) return delta ? colon(0, 0.1, 1.5) : colon(0, 0.5, 6);
    if (hslctp == 3 && delta) return colon(-0.5, 0.05, 0.5);
    return {};
}

std::string hsl_title(int hslplot, bool delta) {
    const std::vector<std::string>& list = pltres_list(9);
    const std::string& entry = list.at(static_cast<size_t>(hslplot - 1));
    return delta ? kDeltaPrefix + entry : entry;
}

bool hsl_contours(MainWindowState& h, const PlotContext& ctx) {
    const std::optional<HslMaps> maps = hsl_maps(h, ctx);
    if (!maps) return false;
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return false;
    const int rows = maps->s_smooth.rows, columns = maps->s_smooth.cols;

    gfx::make_current(ax);
    gfx::cla(ax);
    gfx::set(ax, "Visible", "on");
    inset_axes(ax, 0.1, 0.11, 0.85, 0.84);

    gfx::image(ax, background(maps->rgbdata, h.hslight));
    // The image fills the axes: the contour lines must not widen them to round numbers.
    gfx::axis_limits(ax, {0.5, columns + 0.5, 0.5, rows + 0.5});
    gfx::hold(ax, true);
    gfx::set(ax, "YDir", "reverse");

    const int hslctp = hsl_quantity(h.hslplot);
    gfx::set(ax, {{"XTickLabel", hsl_xlabels(hslctp)},
                  {"XTickLabelMode", "manual"},
                  {"XTickMode", "manual"},
                  {"XTick", hsl_xticks(columns)},
                  {"YTickLabel", hsl_ylabels()},
                  {"YTickLabelMode", "manual"},
                  {"YTickMode", "manual"},
                  {"YTick", hsl_yticks(rows)}});

    // The lines take their colours by level from the window's map; another plot type may
    // have left one that hides them (all white after a dark difference map), so the
    // window's initial map comes back first.
    gfx::colormap(gfx::ancestor_figure(ax), gfx::jet(64));
    const bool delta = h.hsldelta != 0;
    Matrix z = plane(maps->s_smooth, hslctp - 1);
    if (hslctp == 1) z = map(z, [](double v) { return 6 * v; });
    const gfx::ContourPlot cp = gfx::contour(ax, z, hsl_levels(hslctp, delta));

    // Labels from levels rounded to three decimals: no floating-point noise in the texts.
    const Matrix C = map(cp.C, [](double v) { return round_half_away(1000 * v) / 1000; });
    gfx::clabel(C, cp.lines);

    gfx::title(ax, hsl_title(h.hslplot, delta), {{"FontWeight", "bold"}, {"FontSize", h.dfz}});
    gfx::xlabel(ax, "H (HSL Hue)", {{"FontWeight", "bold"}});
    // The zone at L = 0.5 runs in saturation down its rows.
    const bool at_s1 = hsl_contour(h.hslplot) <= HslContour::LightnessS1;
    gfx::ylabel(ax, at_s1 ? "L (HSL Lightness)" : "S (HSL Saturation)", {{"FontWeight", "bold"}});
    return true;
}

}  // namespace cw
