/*
 * Reduces a pair of L\*a\*b\* pictures to a sparse set of weighted points and draws them in 3-D
 * axes, optionally with a gamut wireframe. cluster_wire has to run first, because its profile
 * conversions can fail and should do so before any object is made; its result goes to
 * draw_clusters. That step bins h.reflab and h.samplab, which must already be filled, and turns
 * each kept bin into a dot, a segment or both. The limits in h.lab3Daxis are read and written back
 * on each drawing, so here the a\*b\* range grows up to a fixed bound and does not shrink.
 */
#include "plot/image_clusters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/rgb_working_spaces.h"
#include "colour/smoothing.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/core/log.h"
#include "platform/core/parallel.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/ui/axes_control.h"
#include "plot/bigplot.h"
#include "plot/gamut3d.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Elevation spans pi, giving 30 steps and 31 bins; azimuth spans 2 pi, giving 60 steps and 61
// bins. kElevationBins and kAzimuthBins must change together with this value.
constexpr double kBinsPerRadian = 30 / kPi;  // 6-degree bins
constexpr int kWireSide = 25;
// Bounds a\* and b\* on both sides, and also serves as the fallback range when the limits are
// empty.
constexpr double kLimit = 130;

Rgb grey(double g) { return {g, g, g}; }

// Halves upwards: the arguments are never negative.
int nearest(double x) { return static_cast<int>(std::floor(x + 0.5)); }

}  // namespace

std::optional<std::array<int, 2>> cluster_bin(double L, double a, double b) {
    if (!std::isfinite(L) || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
    // A neutral colour has a = b = 0, for which atan2 gives 0, so greys need no special case.
    // Mid-grey itself gets phi = 0 and elevation bin 1 + 15 = 16.
    const double theta = std::atan2(b, a);
    const double phi = std::atan2(L - 50, std::sqrt(a * a + b * b));
    const int phidis = 1 + nearest(kBinsPerRadian * (phi + kPi / 2));
    // Fewer azimuth bins towards the poles, fewer towards black than towards white.
    const double shrink = std::cos(phi) * (2 / kPi) * std::atan(2 * (phi + kPi / 2));
    // At phi = 0 the shrink is 2/pi \* atan(pi), about 0.80, so the azimuth bins run from 1 to 1 +
    // nearest(48.2) = 49 instead of 61. The factor follows the exact phi, not the centre of the
    // elevation bin, so azimuth edges shift slightly within one elevation row. The max keeps the
    // argument of nearest from going negative.
    const int thetdis = 1 + nearest(kBinsPerRadian * (theta + kPi) * std::max(shrink, 0.0));
    // find_clusters turns these numbers into an array index without another check, so they must
    // stay within the grid.
    return std::array<int, 2>{std::clamp(thetdis, 1, kAzimuthBins), std::clamp(phidis, 1, kElevationBins)};
}

Clusters find_clusters(const ColorArray& reflab, const ColorArray& samplab, double threshold) {
    Clusters c;
    // Unusable input gives no clusters and radmax 0, and draw_clusters then draws no dots or
    // segments.
    if (reflab.chans < 3 || !reflab.same_shape(samplab)) return c;
    const size_t n = static_cast<size_t>(reflab.pixels());
    // Per pixel: its bin (linear, azimuth fastest; -1 for none) and its distance from mid-grey.
    std::vector<int16_t> bin(n);
    std::vector<double> rad(n);
    // Each block writes just the entries of its own rows in bin and rad, so the threads need no
    // lock. The sums are left to the serial pass, since different blocks can hit the same bin.
    parallel_parts(reflab.rows, 64, [&](int r0, int r1) {
        for (size_t i = static_cast<size_t>(r0) * reflab.cols; i < static_cast<size_t>(r1) * reflab.cols; ++i) {
            const double* p = reflab.pixel(i);
            const auto b = cluster_bin(p[0], p[1], p[2]);
            // Bin [25, 16] becomes 24 + 61 \* 15 = 939; the largest index is 61 \* 31 - 1 = 1890,
            // which fits in 16 bits.
            bin[i] = b ? static_cast<int16_t>((*b)[0] - 1 + kAzimuthBins * ((*b)[1] - 1)) : int16_t{-1};
            rad[i] = b ? std::sqrt(p[1] * p[1] + p[2] * p[2] + (p[0] - 50) * (p[0] - 50)) : 0;
        }
    });
    constexpr int cells = kAzimuthBins * kElevationBins;
    std::vector<double> radsum(cells, 0), radinv(cells, 0);
    std::vector<size_t> rep(cells, 0);
    // One pass in row order: the sums and the first of equal radii are those of a serial walk.
    for (size_t i = 0; i < n; ++i) {
        if (bin[i] < 0) continue;
        const int k = bin[i];
        radsum[k] += rad[i];
        // The strict comparison keeps the earlier pixel on a tie, and the start value of 0 shuts
        // out a pixel at mid-grey.
        if (rad[i] > radinv[k]) {
            radinv[k] = rad[i];
            rep[k] = i;
        }
    }
    c.radmax = *std::max_element(radsum.begin(), radsum.end());
    for (int k = 0; k < cells; ++k) {
        // An empty bin still has radius 0 and representative 0, and this test is what keeps pixel
        // 0 from standing in for it. The threshold must therefore not be negative. A radius equal
        // to the threshold is dropped too.
        if (!(radinv[k] > threshold)) continue;
        const double* p = reflab.pixel(rep[k]);
        // The same pixel index is used in both pictures, so in[i] and out[i] are one pixel before
        // and after. The output colour has no influence on binning or weight.
        const double* q = samplab.pixel(rep[k]);
        c.in.push_back({p[0], p[1], p[2]});
        c.out.push_back({q[0], q[1], q[2]});
        c.weight.push_back(radsum[k]);
    }
    return c;
}

double cluster_threshold(int pltype) {
    // With 20, a bin whose outermost colour is L\* 60, a\* 10, b\* 10 is dropped, as its distance
    // is about 17.3. With 0.001 it is kept.
    return plot_type(pltype) == PlotType::ColourChart ? 0.001 : 20;
}

ClusterStyle cluster_style(double w, double radmax, int pltype, double dfz) {
    // The chart's patches all alike.
    if (plot_type(pltype) == PlotType::ColourChart) return {dfz + 8, 1.5};
    // The tests go from heavy to light and the first match wins. With radmax 1000, a weight of 150
    // gives dfz + 4 and width 1.5, a weight of 50 gets the plain style at the end, and a weight of
    // 5 gives dfz - 2.
    if (w > 0.5 * radmax) return {dfz + 12, 3};
    if (w > 0.2 * radmax) return {dfz + 8, 2};
    if (w > 0.1 * radmax) return {dfz + 4, 1.5};
    if (w < 0.01 * radmax) return {dfz - 2, 0.5};
    return {dfz, 0.5};
}

namespace {
// Rows and columns 1, 3, ... 255 of the target's first zone: the RGB cube's surface.
ColorArray cube_surface(const MainWindowState& h) {
    // The highest index read below is 2 \* 127 = 254, so a target smaller than one 256 x 256 zone
    // cannot be sampled and yields uniform grey.
    if (h.ftarg->rows < 256 || h.ftarg->cols < 256) return ColorArray(128, 128, 3, 0.8);
    ColorArray s(128, 128, h.ftarg->chans);
    for (int r = 0; r < 128; ++r)
        for (int col = 0; col < 128; ++col)
            for (int k = 0; k < s.chans; ++k) s(r, col, k) = (*h.ftarg)(2 * r, 2 * col, k);
    return s;
}
}  // namespace

ColorArray gamut_source(const MainWindowState& h, int box) {
    const ColorArray none(128, 128, 3, 0.8);
    switch (box) {
        case 1:
        case 3: {
            // Without a chained sample, box 3 falls back to the cube surface, whereas boxes 2 and
            // 4 fall back to grey.
            if (box == 3 && h.profile(3) == kBox3Chain && !h.outgam2->empty()) return h.outgam2;
            return cube_surface(h);
        }
        case 2: return h.outgam2->empty() ? none : *h.outgam2;
        case 4: return h.outgam4->empty() ? none : *h.outgam4;
        default: return none;
    }
}

std::array<double, 4> cluster_limits(const Clusters& c, const ColorArray* wire_lab,
                                     const std::array<double, 4>& remembered) {
    std::array<double, 4> lim = remembered;
    if (c.size() > 0) {
        // The range starts from the first point unchecked, which relies on find_clusters keeping
        // finite input colours only. Wireframe values can be non-finite, so widen skips them.
        double amin = c.in[0][1], amax = amin, bmin = c.in[0][2], bmax = bmin;
        auto widen = [&](double a, double b) {
            if (!std::isfinite(a) || !std::isfinite(b)) return;
            amin = std::min(amin, a);
            amax = std::max(amax, a);
            bmin = std::min(bmin, b);
            bmax = std::max(bmax, b);
        };
        for (const auto& p : c.in) widen(p[1], p[2]);
        if (wire_lab)
            for (size_t i = 0; i < static_cast<size_t>(wire_lab->pixels()); ++i)
                widen(wire_lab->pixel(i)[1], wire_lab->pixel(i)[2]);
        // An amin of -23 rounds out to -30, but a remembered -40 wins; an amax of 47 becomes 50
        // and replaces a remembered 30.
        lim = {std::min(10 * std::floor(amin / 10), remembered[0]), std::max(10 * std::ceil(amax / 10), remembered[1]),
               std::min(10 * std::floor(bmin / 10), remembered[2]), std::max(10 * std::ceil(bmax / 10), remembered[3])};
    }
    for (double& v : lim) v = std::clamp(v, -kLimit, kLimit);
    return lim;
}

std::optional<ClusterWire> cluster_wire(const MainWindowState& h, const PlotContext& ctx) {
    ClusterWire w;
    const GamutDisplay shown = gamut_display(h.gamdisp);
    if (shown != GamutDisplay::InputWireframe && shown != GamutDisplay::OutputWireframe) return w;
    const bool input = shown == GamutDisplay::InputWireframe;
    const int box = input ? ctx.mplt : ctx.nplt;
    // An L*a*b* or XYZ source holds every colour: it has no gamut to draw, and a flow from it
    // fills the output box's own gamut, the device cube read through the box's profile.
    const ColourSpaceFeed feed = colour_space_feed(h, box);
    // An empty wireframe is a valid result and the clusters are still drawn; nullopt is kept for
    // failed conversions, which stop the drawing.
    if (feed == ColourSpaceFeed::source) return w;
    const ColorArray samples = imgrescale(
        feed == ColourSpaceFeed::through_flow ? cube_surface(h) : gamut_source(h, box), {kWireSide, kWireSide});
    // Each wireframe enters the profile that reads it with that profile's own CMYK flag. The
    // device cube of RGB values means nothing to a profile of another channel count (a grey
    // press): it has no wireframe then.
    const ColorArray dev = for_profile(samples, input ? ctx.in_cmyk : ctx.out_cmyk);
    const std::string& prof = input ? h.inprof : h.outprof;
    if (const auto v = profile_values(prof); v && v->channels != dev.chans) return w;
    // Both conversions start from the same samples, so each vertex position in lab has its colour
    // at the same index in rgb.
    auto lab = plot_convert(dev, "-t1 -i " + prof + " -o " + h.labtmpr);
    if (!lab) return std::nullopt;
    auto rgb = plot_convert(dev, "-t1 -i " + prof + " -o *sRGB");
    if (!rgb) return std::nullopt;
    w.lab = std::move(*lab);
    w.rgb = std::move(*rgb);
    // The input gamut stays see-through whatever the slider says.
    w.face_alpha = input ? 0 : h.transimg;
    return w;
}

void draw_clusters(MainWindowState& h, const ClusterWire& wire) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return;
    const gfx::Handle fig = gfx::ancestor_figure(ax);
    const bool wired = !wire.lab.empty();
    gfx::set(fig, "Renderer", h.OpenGL == 1 && wired ? "opengl" : "zbuffer");

    const Clusters c = find_clusters(h.reflab, h.samplab, cluster_threshold(h.pltype));

    gfx::make_current(ax);
    gfx::view(ax, h.azim, h.elev);
    gfx::axis(ax, "normal");
    set3daxis(h);
    gfx::set(ax, {{"CameraViewAngleMode", "auto"}, {"CameraTargetMode", "auto"}});
    gfx::newplot(ax);
    gfx::hold(ax, true);

    // Cleared first, so that a drawing without a wireframe does not leave the handle of an earlier
    // surface behind.
    h.wiresurf = {};
    if (wired) {
        const ColorArray colours = wire_colours(wire.rgb, h.wire);
        // a\* goes on x, b\* on y and L\* on z, hence the plane order 1, 2, 0. The dots and
        // segments below use the same order and must stay in step with it.
        const Matrix wa = plane(wire.lab, 1), wb = plane(wire.lab, 2), wL = plane(wire.lab, 0);
        if (h.OpenGL == 1)
            h.wiresurf = gfx::surface(ax, wa, wb, wL,
                                      {{"CData", colours},
                                       {"FaceColor", grey(h.transface)},
                                       {"EdgeColor", "flat"},
                                       {"FaceAlpha", wire.face_alpha},
                                       {"FaceLighting", "none"}});
        else
            h.wiresurf = gfx::mesh(ax, wa, wb, wL, colours);
    }

    // The colours of the dots and segments: the points themselves in sRGB.
    auto colours_of = [&](const std::vector<std::array<double, 3>>& pts) {
        // The points are packed as an image one column wide, so a single call converts them all
        // and row i keeps matching cluster i.
        ColorArray lab(static_cast<int>(pts.size()), 1, 3);
        for (size_t i = 0; i < pts.size(); ++i) std::copy_n(pts[i].begin(), 3, lab.pixel(i));
        return pts.empty() ? ColorArray() : lab2rgb(lab, "sRGB");
    };
    const ColorArray ptcolor = colours_of(c.in), sptcolor = colours_of(c.out);
    auto rgb = [](const ColorArray& a, size_t i) { return Rgb{a.pixel(i)[0], a.pixel(i)[1], a.pixel(i)[2]}; };
    auto dot = [&](const std::array<double, 3>& p, const Rgb& col, double size) {
        gfx::plot3(ax, {p[1]}, {p[2]}, {p[0]},
                   {{"LineStyle", "none"}, {"Marker", "."}, {"Color", col}, {"MarkerSize", size}});
    };
    auto segment = [&](const std::array<double, 3>& from, const std::array<double, 3>& to, const Rgb& col,
                       double width) {
        gfx::plot3(ax, {from[1], to[1]}, {from[2], to[2]}, {from[0], to[0]},
                   {{"Color", col}, {"LineWidth", width}});
    };
    for (size_t i = 0; i < c.size(); ++i) {
        // The weight comes from the input picture, so output dots are sized by it as well.
        const ClusterStyle st = cluster_style(c.weight[i], c.radmax, h.pltype, h.dfz);
        // In both vector modes the dot has the colour of the head and the segment that of the
        // opposite end.
        switch (diff_map(h.difplt)) {
            case DiffMap::InputCluster3d: dot(c.in[i], rgb(ptcolor, i), st.msiz); break;
            case DiffMap::OutputCluster3d: dot(c.out[i], rgb(sptcolor, i), st.msiz); break;
            case DiffMap::InputOutputVectors:  // the dot marks the head: the output end
                dot(c.out[i], rgb(sptcolor, i), st.msiz);
                segment(c.out[i], c.in[i], rgb(ptcolor, i), st.linew);
                break;
            default:  // OutputInputVectors: the head at the input end
                segment(c.out[i], c.in[i], rgb(sptcolor, i), st.linew);
                dot(c.in[i], rgb(ptcolor, i), st.msiz);
                break;
        }
    }

    const double axc = axis_grey(h.bk3d);
    gfx::set(ax, {{"Color", grey(h.bk3d)}, {"XColor", grey(axc)}, {"YColor", grey(axc)}, {"ZColor", grey(axc)}});
    gfx::zoom(ax, h.hzoom ? "on" : "off");
    // Zooming and rotating exclude each other: turning one on turns the other off.
    gfx::rotate3d(ax, !h.hzoom);

    const std::array<double, 4> lim = cluster_limits(c, wired ? &wire.lab : nullptr, h.lab3Daxis);
    // Stored before the fallback below is applied, so the whole-plane range is not remembered and
    // cannot hold later drawings wide open.
    h.lab3Daxis = lim;
    // A range left empty (no point and no remembered limits) shows the whole a*b* plane.
    auto shown = [](double lo, double hi) {
        return lo < hi ? std::array<double, 2>{lo, hi} : std::array<double, 2>{-kLimit, kLimit};
    };
    const auto xa = shown(lim[0], lim[1]), yb = shown(lim[2], lim[3]);
    gfx::xlim(ax, xa[0], xa[1]);
    gfx::ylim(ax, yb[0], yb[1]);
    gfx::zlim(ax, 0, 100);

    // Repeats the setup made before the objects existed, now that the final limits are in place.
    set3daxis(h);
    gfx::set(ax, {{"CameraViewAngleMode", "auto"}, {"CameraTargetMode", "auto"}});
    gfx::view(ax, h.azim, h.elev);
    const gfx::Options label = {{"FontWeight", "bold"}, {"FontSize", h.dfz}};
    gfx::xlabel(ax, "a*", label);
    gfx::ylabel(ax, "b*", label);
    gfx::zlabel(ax, "L", label);
    gfx::grid(ax, true);
}

}  // namespace cw
