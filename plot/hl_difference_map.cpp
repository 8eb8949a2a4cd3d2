#include "plot/hl_difference_map.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "colour/smoothing.h"
#include "platform/core/numfmt.h"
#include "platform/graphics/contour/contour.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/numerics/geometry.h"
#include "platform/numerics/griddata.h"
#include "platform/ui/axes_control.h"
#include "plot/ab_difference_map.h"
#include "plot/ab_maps.h"
#include "plot/metric_maps.h"
#include "plot/preview.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

constexpr int kSide = 256;
constexpr double kFlatMap = 0.0001;  // a smoothed map varying less gets no 3-D contours
constexpr double kRoundingNoise = 0.05;  // contour levels closer to zero are not drawn
const Rgb kBlack{0, 0, 0};
const Rgb kProfileGrey{0.1, 0.1, 0.1};

bool on_hue_angle(HlView view) { return view >= HlView::HlStarAxes2d; }

// Every sample of a zone row moved to a new column: sample perm[j] becomes column j.
void reorder_row(ColorArray& a, int row, const std::vector<int>& perm) {
    std::vector<double> tmp(static_cast<size_t>(a.cols) * a.chans);
    for (size_t j = 0; j < perm.size(); ++j)
        std::copy_n(&a.data[a.index(row, perm[j], 0)], a.chans, &tmp[j * a.chans]);
    std::copy(tmp.begin(), tmp.end(), &a.data[a.index(row, 0, 0)]);
}

// Everything the drawing reads, worked out before the first object is made.
struct HlData {
    ColorArray reflab, samplab;
    ColorArray reflch;   // views 3 and 4: L*, C*, h* of the input
    ColorArray rgbdata;  // the output's colours on the monitor, lightened
    Matrix temp;         // the map the surfaces show
    Matrix tempsm;       // the smoothed map the contour lines follow
    std::string pltitle;
    double tempsmax = 0, bumpup = 0;
};

std::string monitor_string(const MainWindowState& h) {
    return "-t" + monitor_intent_option(h.mon_intent) + " -i " + h.labtmpr + " -o " + h.montemp;
}

std::optional<HlData> hl_data(const MainWindowState& h, const PlotContext& ctx, HlView view) {
    const Zone zone = plot_zone(PlotType::HueLightnessDifferences, h.hslplot, h.printest.on != 0, 0);
    HlData d;
    auto reflab = input_lab(h, ctx, map_zone(ctx.intarg, zone));
    if (!reflab) return std::nullopt;
    auto samplab = output_lab(h, ctx, map_zone(ctx.outarg, zone));
    if (!samplab) return std::nullopt;
    d.reflab = std::move(*reflab);
    d.samplab = std::move(*samplab);
    if (on_hue_angle(view)) d.reflch = hue_lightness_coords(d.reflab, d.samplab);

    // The background follows the samples, reordered or not.
    auto monitor = monitor_convert(h, ctx, d.samplab, monitor_string(h));
    if (!monitor) return std::nullopt;
    const double L = h.hslight;
    d.rgbdata = map(*monitor, [L](double v) { return std::clamp(L + (1 - L) * v, 0.0, 1.0); });

    MetricMap m = finderr(d.samplab, d.reflab, h.difplt, h.pltype);
    if (m.temp.empty()) return std::nullopt;
    d.tempsm = smooth2(hsmk(), m.temp);
    // The measured colours of a print test are noisy: their surfaces show the smoothed map.
    d.temp = h.printest.on ? d.tempsm : std::move(m.temp);
    d.pltitle = std::move(m.pltitle);
    d.tempsmax = max_all(d.tempsm);
    d.bumpup = 0.005 * d.tempsmax;
    return d;
}

// The smoothed map lifted by `lift` towards the viewer, so that lines lie just above the
// surface as it is shown: up the z axis, but no higher than the map's top; down it when the
// axis points down (`HLinvert`), but no lower than its bottom. Lifted the other way they
// would lie under a surface seen upside down, hidden by it.
Matrix lifted(const HlData& d, double lift, bool inverted) {
    if (inverted) {
        const double bottom = min_all(d.tempsm);
        return map(d.tempsm, [lift, bottom](double v) { return std::max(v - lift, bottom); });
    }
    const double top = d.tempsmax;
    return map(d.tempsm, [lift, top](double v) { return std::min(v + lift, top); });
}

std::vector<double> sample_numbers() { return linspace(1, kSide, kSide); }

// Contour lines of `z` at its levels (none when it has none), in 2-D or lying at their height.
gfx::ContourPlot contour_of(gfx::Handle ax, const Matrix* x, const Matrix* y, const Matrix& z, bool lifted) {
    const std::vector<double> levels = hl_levels(z);
    if (levels.empty()) return {};
    const gfx::Options black = {{"Color", kBlack}};
    if (lifted) return x ? gfx::contour3(ax, *x, *y, z, levels, black) : gfx::contour3(ax, z, levels, black);
    return x ? gfx::contour(ax, *x, *y, z, levels, black) : gfx::contour(ax, z, levels, black);
}

gfx::Options surface_options(const std::string& flight) {
    return {{"FaceColor", "interp"},
            {"EdgeColor", "none"},
            {"FaceLighting", flight},
            {"AmbientStrength", 0.8},
            {"SpecularStrength", 0},
            {"DiffuseStrength", 0.5},
            {"SpecularExponent", 25},
            {"SpecularColorReflectance", 0.5}};
}

// The lit surface of views 2 and 4, which the lighting check box switches.
void lit_surface(MainWindowState& h, gfx::Handle ax, const Matrix& x, const Matrix& y, const HlData& d) {
    h.flight = "gouraud";
    const gfx::Handle s = gfx::surf(ax, x, y, d.temp, d.rgbdata, surface_options(h.flight));
    h.lightsurf = {s};
    if (h["check_light"].value() == 0) gfx::set(s, "FaceLighting", "none");
    gfx::hold(ax, true);
    gfx::rotate3d(gfx::ancestor_figure(ax), true);
}

// Each view draws its contour lines and returns them; they are labelled once the frame and
// its texts stand, so that the labels keep clear of those texts.
gfx::ContourPlot view1(gfx::Handle ax, const MainWindowState& h, const HlData& d) {
    gfx::set(ax, "YDir", "reverse");
    gfx::image(ax, to_image8(d.rgbdata));
    gfx::hold(ax, true);
    gfx::view(ax, 0, 90);
    for (int i = 1; i <= 5; ++i)
        for (int j = 10; j <= 90; j += 10) {
            const double g = hl_mark_grey(h.hslight, 100 - j);
            gfx::text(ax, 1 + 255.0 * i / 6, 1 + 2.55 * j, "+",
                      {{"HorizontalAlignment", "center"}, {"Color", Rgb{g, g, g}}, {"Clipping", "on"}});
        }
    const double lift = 0.1 * d.bumpup;
    const gfx::ContourPlot cp = contour_of(ax, nullptr, nullptr, map(d.tempsm, [lift](double v) { return v + lift; }), false);
    gfx::set(ax, "YDir", "reverse");
    return cp;
}

// The L* maps of the input and the output: their profile lines are drawn over them.
bool lightness_map(const MainWindowState& h) {
    const DiffMap d = diff_map(h.difplt);
    return d == DiffMap::LInput || d == DiffMap::LOutput;
}

gfx::ContourPlot view2(MainWindowState& h, gfx::Handle ax, const HlData& d) {
    gfx::set(ax, "YDir", "reverse");
    const GridPair g = meshgrid(sample_numbers(), sample_numbers());
    lit_surface(h, ax, g.first, g.second, d);
    const bool inverted = h.HLinvert == 1;
    gfx::ContourPlot cp;
    if (d.tempsmax - min_all(d.tempsm) > kFlatMap)
        cp = contour_of(ax, nullptr, nullptr, lifted(d, d.bumpup, inverted), true);
    gfx::set(ax, "YDir", "reverse");
    if (lightness_map(h)) {
        const Matrix z = lifted(d, d.bumpup, inverted);
        const std::vector<double> rows = sample_numbers();
        for (int c : hl_profile_columns()) {
            std::vector<double> zc(kSide);
            for (int r = 0; r < kSide; ++r) zc[static_cast<size_t>(r)] = z(r, c - 1);
            gfx::plot3(ax, std::vector<double>(kSide, c), rows, zc, {{"Color", kBlack}});
        }
    }
    return cp;
}

gfx::ContourPlot view3(gfx::Handle ax, const MainWindowState& h, const HlData& d) {
    const Matrix hue = plane(d.reflch, 2), L = plane(d.reflch, 0);
    gfx::surf(ax, hue, L, Matrix(hue.rows, hue.cols, 1, 0.0), d.rgbdata,
              {{"EdgeColor", "none"}, {"FaceColor", "flat"}});
    gfx::hold(ax, true);
    gfx::view(ax, 0, 90);
    for (int i = 1; i <= 6; ++i)
        for (int j = 10; j <= 90; j += 10) {
            const double g = hl_mark_grey(h.hslight, j);
            gfx::text(ax, i, j, "+",
                      {{"HorizontalAlignment", "center"}, {"Color", Rgb{g, g, g}}, {"Clipping", "on"}});
        }
    const double lift = 0.1 * d.bumpup;
    return contour_of(ax, &hue, &L, map(d.tempsm, [lift](double v) { return v + lift; }), false);
}

gfx::ContourPlot view4(MainWindowState& h, gfx::Handle ax, const HlData& d) {
    const Matrix hue = plane(d.reflch, 2), L = plane(d.reflch, 0);
    lit_surface(h, ax, hue, L, d);
    const bool inverted = h.HLinvert == 1;
    gfx::ContourPlot cp;
    if (d.tempsmax - min_all(d.tempsm) > kFlatMap)
        cp = contour_of(ax, &hue, &L, lifted(d, d.bumpup, inverted), true);
    if (lightness_map(h)) {
        // The map on a regular h*-L* grid; outside the samples' hull the gridding gives NaN,
        // which breaks a line there.
        const std::vector<double> xg = colon(0, 0.5, 6), yg = colon(100, -1, 0);
        const Matrix v = lifted(d, 2 * d.bumpup, inverted);
        Matrix zi = griddata_on_grid(hue.data, L.data, v.data, xg, yg, GriddataOptions{false});
        zi = map(zi, [](double z) { return z > 100 ? 100 : z; });
        for (int c = 1; c <= 11 && c < zi.cols; ++c) {
            std::vector<double> zc(yg.size());
            for (size_t r = 0; r < yg.size(); ++r) zc[r] = zi(static_cast<int>(r), c);
            gfx::plot3(ax, std::vector<double>(yg.size(), xg[static_cast<size_t>(c)]), yg, zc,
                       {{"Color", kProfileGrey}});
        }
    }
    return cp;
}

void set_ticks(gfx::Handle ax, const char* axis, const TickTable& t) {
    const std::string a = axis;
    gfx::set(ax, {{a + "Tick", t.ticks},
                  {a + "TickLabel", t.labels},
                  {a + "TickMode", "manual"},
                  {a + "TickLabelMode", "manual"}});
}

// Title, ticks, limits and labels; the 3-D views' z range, view and light.
void frame(MainWindowState& h, gfx::Handle ax, const PlotContext& ctx, const HlData& d, HlView view) {
    const double grey = hl_axes_grey(h.hslight);
    gfx::set(ax, "Color", Rgb{grey, grey, grey});
    const gfx::Options label = {{"FontWeight", "bold"}, {"FontSize", h.dfz - 1}};
    gfx::title(ax, hl_title(to_int(view), h.satvar, d.pltitle, ctx.mplt, ctx.nplt), label);
    if (!on_hue_angle(view)) {
        gfx::xlim(ax, 1, kSide);
        gfx::ylim(ax, 1, kSide);
        set_ticks(ax, "X", hl_xticks(to_int(view)));
        set_ticks(ax, "Y", hl_yticks());
        gfx::xlabel(ax, "Hue", label);
        gfx::ylabel(ax, "L(HSL)", label);
    } else {
        gfx::set(ax, "YDir", "normal");
        set_ticks(ax, "X", hl_xticks(to_int(view)));
        gfx::set(ax, {{"XLimMode", "auto"}, {"YTickMode", "auto"}, {"YTickLabelMode", "auto"}});
        gfx::ylim(ax, 0, 100);
        gfx::set(ax, "FontSize", h.dfz - 1);
        gfx::xlabel(ax, "Hue h* (Angle)", label);
        gfx::ylabel(ax, "L*", label);
        const std::vector<double> x = gfx::get_vector(ax, "XLim");
        if (x.size() == 2) gfx::xlim(ax, 0, x[1]);
    }
    if (hl_3d(view)) {
        gfx::set(ax, {{"ZTickLabelMode", "auto"}, {"ZTickMode", "auto"}, {"ZLimMode", "auto"}});
        gfx::set(ax, "FontSize", h.dfz - 1);
        gfx::set(ax, "ZDir", h.HLinvert == 1 ? "reverse" : "normal");
        // The z range only widens from one drawing to the next, until rescale clears it.
        const std::vector<double> z = gfx::get_vector(ax, "ZLim");
        if (z.size() == 2) h.hl3dax = {std::min(z[0], h.hl3dax[0]), std::max(z[1], h.hl3dax[1])};
        const std::array<double, 4> xy = gfx::axis_limits(ax);
        gfx::axis_limits(ax, xy);
        gfx::zlim(ax, h.hl3dax[0], h.hl3dax[1]);
        gfx::view(ax, h.HL_azim, h.HL_elev);
        gfx::camlight(ax, -45, 45);
        gfx::rotate3d(gfx::ancestor_figure(ax), true);
        gfx::axis(ax, "normal");
        gfx::zlabel(ax, d.pltitle, {{"FontWeight", "bold"}});
    }
    gfx::zoom(ax, "reset");
    if (!hl_3d(view)) {
        AbLook look;
        look.text_colour = look.date_colour = {0.2, 0.2, 0.4};
        look.date_x = 0.36;
        look.text_background = Rgb{1, 1, 1};  // the contour lines pass beneath the texts
        draw_ab_labels(ax, h, ctx, gfx::axis_limits(ax), look);
    }
}

}  // namespace

ColorArray hue_lightness_coords(ColorArray& reflab, ColorArray& samplab) {
    const int rows = reflab.rows, n = reflab.cols;
    ColorArray reflch = reflab;
    Matrix H(rows, n, 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < n; ++c) {
            const double *p = &reflab.data[reflab.index(r, c, 0)];
            reflch(r, c, 0) = std::min(p[0], 100.0);
            reflch(r, c, 1) = std::sqrt(p[1] * p[1] + p[2] * p[2]);
            H(r, c) = kHueSixths * std::atan2(p[2], p[1]);
        }
    // One step per row: 6 added after the row's largest fall, the crossing of the -a* axis.
    for (int r = 0; r < rows; ++r) {
        int at = -1;
        double fall = 0;
        for (int c = 0; c + 1 < n; ++c) {
            const double step = H(r, c + 1) - H(r, c);
            if (at < 0 || step < fall) {
                at = c;
                fall = step;
            }
        }
        for (int c = at + 1; c < n && at >= 0; ++c) H(r, c) += 6;
    }
    // The white and black ends of the zone carry no hue: their rows follow their neighbours.
    if (rows >= 4) {
        auto extrapolate = [&](int to, int from, int next) {
            for (int c = 0; c < n; ++c) H(to, c) = 2 * H(from, c) - H(next, c);
        };
        extrapolate(0, 1, 2);
        extrapolate(rows - 2, rows - 3, rows - 4);
        extrapolate(rows - 1, rows - 2, rows - 3);
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<int> passed, rest;
        for (int c = 0; c < n; ++c) {
            double h = H(r, c);
            if (h > 6) {
                h -= 6 * std::floor(h / 6);
                passed.push_back(c);
            } else {
                rest.push_back(c);
            }
            reflch(r, c, 2) = h;
        }
        // The samples past a full turn start the row, in every array alike.
        if (!passed.empty()) {
            std::vector<int> perm = passed;
            perm.insert(perm.end(), rest.begin(), rest.end());
            reorder_row(reflch, r, perm);
            reorder_row(reflab, r, perm);
            reorder_row(samplab, r, perm);
        }
        for (int c = 0; c < n; ++c) reflch(r, c, 2) = std::clamp(reflch(r, c, 2), 0.0, 6.0);
    }
    return reflch;
}

TickTable hl_xticks(int HLview) {
    if (on_hue_angle(hl_view_of(HLview)))
        return {colon(0, 0.75, 6), {"0(+a*)", "", "90(+b*)", "", "180(-a*)", "", "270(-b*)", ""}};
    return {{0, 42.5, 85, 127.5, 170, 212.5, 255}, {"R", "Y", "G", "C", "B", "M"}};
}

TickTable hl_yticks() { return {{0, 51, 102, 153, 204, 255}, {"100", "80", "60", "40", "20", "0"}}; }

std::string hl_title(int HLview, double satvar, const std::string& pltitle, int mplt, int nplt) {
    return std::string(on_hue_angle(hl_view_of(HLview)) ? "h*L*" : "HL") + " Color differences for S = " +
           num2str_sig(satvar, 3) + ";  L(HSL) from 0 to 1\n" + pltitle + "  [" + std::to_string(mplt) + "," +
           std::to_string(nplt) + "]";
}

double hl_axes_grey(double hslight) { return 0.9 * hslight + 0.6 * (1 - hslight); }

double hl_mark_grey(double hslight, double lightness) { return 0.85 * hslight + 0.008 * (1 - hslight) * lightness; }

std::vector<double> hl_levels(const Matrix& map) {
    std::vector<double> out;
    for (double level : auto_contour_levels(map))
        if (std::abs(level) >= kRoundingNoise) out.push_back(level);
    return out;
}

std::vector<int> hl_profile_columns() {
    std::vector<int> out;
    for (int k = 0; k < 12; ++k) out.push_back(static_cast<int>(round_half_away(1 + k * 21.333333333333332)));
    return out;
}

bool hl_difference_map(MainWindowState& h, const PlotContext& ctx) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return false;
    const HlView asked = hl_view_of(h.HLview);
    const bool listed = asked >= HlView::HslAxes2d && asked <= HlView::HlStarAxes3d;
    const HlView view = listed ? asked : HlView::HslAxes2d;
    const std::optional<HlData> d = hl_data(h, ctx, view);
    if (!d) return false;

    gfx::set(gfx::ancestor_figure(ax), "Renderer", "zbuffer");
    gfx::make_current(ax);
    gfx::cla(ax);
    gfx::set(ax, "Visible", "on");
    inset_axes(ax, 0.1, 0.08, 0.85, 0.84);
    gfx::ContourPlot cp;
    switch (view) {
        case HlView::HslAxes3d: cp = view2(h, ax, *d); break;
        case HlView::HlStarAxes2d: cp = view3(ax, h, *d); break;
        case HlView::HlStarAxes3d: cp = view4(h, ax, *d); break;
        default: cp = view1(ax, h, *d); break;
    }
    frame(h, ax, ctx, *d, view);
    gfx::clabel(cp.C, cp.lines);
    return true;
}

}  // namespace cw
