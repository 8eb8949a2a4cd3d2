#include "plot/image_views.h"

#include <any>
#include <cmath>
#include <mutex>

#include "platform/colour_engine/icctrans.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/parallel.h"
#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/dialogs.h"
#include "plot/image_clusters.h"
#include "plot/pseudo_colormaps.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

constexpr const char* kChartTitle = "Simulated GretagMacbeth ColorChecker";
constexpr size_t kLongTitle = 80;

// A box holds the picture when its data have the picture's rows and columns and three or four
// channels, or as many as its profile reads (a grey profile's one, six inks). A box without data is the grey target, and a flow whose box lost its profile
// keeps an older output: neither may be paired pixel by pixel with the picture. A box without
// a profile has no colours to give.
bool picture_in_boxes(const MainWindowState& h, const PlotContext& ctx) {
    if (h.ftarg2->empty()) {
        log_line("No picture to show: choose an image");
        return false;
    }
    if (h.ftarg2->chans < 3) {
        dialogs().timed_message({"B&W image: cannot proceed"}, "B&W image warning", MsgIcon::Warn, 2);
        return false;
    }
    const struct {
        int box;
        const ColorArray& data;
        const std::string& prof;
    } boxes[] = {{ctx.mplt, ctx.intarg, h.inprof}, {ctx.nplt, ctx.outarg, h.outprof}};
    for (const auto& b : boxes) {
        const ColorArray& d = b.data;
        const std::optional<ProfileValues> v = profile_values(b.prof);
        const bool own = v && v->channels == d.chans;
        if (d.rows != h.ftarg2->rows || d.cols != h.ftarg2->cols || (d.chans != 3 && d.chans != 4 && !own)) {
            log_line("Box " + std::to_string(b.box) + " does not hold the picture (" + std::to_string(d.rows) +
                     " x " + std::to_string(d.cols) + " x " + std::to_string(d.chans) + ")");
            return false;
        }
        if (b.prof.empty()) {
            log_line("handles.fulltemp(" + std::to_string(b.box) + ") missing");
            return false;
        }
    }
    return true;
}

// Both boxes' pictures in L*a*b*, behind the progress bar; the record keeps them only when
// both conversions gave colours.
bool convert_pictures(MainWindowState& h, const PlotContext& ctx) {
    const ProgressId bar = dialogs().progress_open("Calculating Color differences", 1);
    ColorArray converted;
    auto ref = plot_convert(as_read(ctx.intarg, ctx.in_cmyk, converted), "-t1 -i " + h.inprof + " -o " + h.labtmpr);
    std::optional<ColorArray> samp;
    if (ref)
        samp = plot_convert(as_read(ctx.outarg, ctx.out_cmyk, converted), "-t1 -i " + h.outprof + " -o " + h.labtmpr);
    dialogs().progress_close(bar);
    if (!ref || !samp) return false;
    h.reflab = std::move(*ref);
    h.samplab = std::move(*samp);
    return true;
}

// The L*a*b* images of an earlier drawing, which no drawing shows again. The window's stored
// record holds them beside the callback's copy until the callback stores its own, so it lets
// go of them too: only then is their memory free for the new ones instead of held beside them.
// Buffers of the new images' size serve the conversions next (recycle); others are freed.
void let_go_of_old_colours(MainWindowState& h) {
    if (auto slot = h.window.record_slot()) {
        if (auto* stored = std::any_cast<MainWindowState>(slot.get()); stored) {
            stored->imgstate[0] = 0;  // the cache describes no drawing now
            stored->reflab = ColorArray();
            stored->samplab = ColorArray();
        }
    }
    const size_t next = static_cast<size_t>(h.ftarg2->rows) * h.ftarg2->cols * 3;
    for (Shared<ColorArray>* lab : {&h.reflab, &h.samplab}) {
        ColorArray old = lab->release();
        if (old.size() == next) recycle(std::move(old));
    }
}

std::string box_pair(const PlotContext& ctx) {
    return "  [" + std::to_string(ctx.mplt) + "," + std::to_string(ctx.nplt) + "]    ";
}

}  // namespace

Position image_axes_position(const Position& p) {
    auto px = [](double v) { return static_cast<int>(round_half_away(v)); };
    return {px(p[0] + 0.02 * p[2]), px(p[1] + 0.06 * p[3]), px(0.96 * p[2]), px(0.88 * p[3])};
}

std::string colorbar_orientation(int rows, int cols) { return cols > rows ? "horiz" : "vert"; }

std::string image_title(const MainWindowState& h) {
    return plot_type(h.pltype) == PlotType::ColourChart ? kChartTitle : h.imgfull;
}

double image_title_size(const std::string& title, double dfz) {
    return utf8_length(title) > kLongTitle ? dfz - 2 : dfz - 1;
}

MetricMap image_map(const ColorArray& samplab, const ColorArray& reflab, int difplt, int pltype) {
    if (!finderr_accepts(samplab, reflab, difplt)) return finderr(samplab, reflab, difplt, pltype);
    MetricMap m;
    m.temp = Matrix(samplab.rows, samplab.cols, 1);
    m.pltitle = finderr_title(difplt);
    HueDistanceMinima minima;
    std::mutex merge;
    parallel_parts(samplab.rows, 64, [&](int r0, int r1) {
        const HueDistanceMinima block = finderr_rows(samplab, reflab, difplt, pltype, r0, r1, m.temp);
        std::lock_guard<std::mutex> lock(merge);
        minima.merge(block);
    });
    report_hue_distance(minima);  // once, over the whole map
    return m;
}

bool image_views(MainWindowState& h, const PlotContext& ctx) {
    if (!picture_in_boxes(h, ctx)) {
        h.pltOK = 0;
        return false;
    }
    const gfx::Handle ax = axes_of(h["axes1"]);
    const gfx::Handle fig = ax ? gfx::ancestor_figure(ax) : gfx::Handle{};
    if (ax) {
        gfx::set(fig, "Renderer", "painters");
        gfx::rotate3d(ax, false);
        gfx::make_current(ax);
        gfx::cla(ax);
        gfx::set(ax, "Visible", "off");
    }
    // From the standard position every time, so the inset never accumulates.
    if (h.axpos[2] > 0 && h.axpos[3] > 0) h["axes1"].set_position(image_axes_position(h.axpos));

    // A cache of another size belongs to no drawing of this picture: converted again.
    const bool cached = h.imgstate[0] == 1 && h.reflab->rows == h.ftarg2->rows && h.reflab->cols == h.ftarg2->cols &&
                        h.samplab->same_shape(h.reflab);
    if (!cached) {
        let_go_of_old_colours(h);
        if (!convert_pictures(h, ctx)) return false;
    }

    // Everything converted before the first object is drawn.
    const int d = h.difplt;
    const DiffMap entry = diff_map(d);
    if (display_3d(entry)) {
        const auto wire = cluster_wire(h, ctx);
        if (!wire) return false;
        draw_clusters(h, *wire);
    } else {
        ColorArray temp;
        std::string pltitle;
        if (d <= kLastMetric) {
            MetricMap m = image_map(h.samplab, h.reflab, d, h.pltype);
            if (m.temp.empty()) return false;
            temp = std::move(m.temp);
            pltitle = std::move(m.pltitle);
        } else {
            // The stored colours are taken as D65 L*a*b*, as the probe's swatches take them.
            const bool input = entry == DiffMap::InputMonitor;
            auto shown =
                monitor_convert(h, ctx, input ? h.reflab : h.samplab, "-t1 -i *LabD65 -o " + h.montemp);
            if (!shown) return false;
            temp = std::move(*shown);
            pltitle = input ? "Input > Monitor" : "Output > Monitor";
        }
        if (ax) {
            if (display_3d(diff_map(h.imgstate[1]))) gfx::newplot(ax);
            // Column x, row y, row 1 on top: the pixel positions the probe reads.
            if (temp.chans == 1)
                gfx::imagesc(ax, temp);
            else
                gfx::image(ax, temp);
            gfx::axis(ax, "image");
            gfx::xlabel(ax, pltitle + box_pair(ctx) + ctx.daterun,
                        {{"FontWeight", "bold"}, {"Interpreter", "tex"}});
            gfx::set(ax, {{"XTickLabel", std::vector<std::string>{}},
                          {"YTickLabel", std::vector<std::string>{}},
                          {"XTickLabelMode", "manual"},
                          {"YTickLabelMode", "manual"}});
            if (d <= kLastMetric) {
                gfx::colormap(fig, pseudo_colormap(h.colormap, h.cmapinv));
                gfx::colorbar(ax, colorbar_orientation(temp.rows, temp.cols));
            }
        }
    }
    if (ax) {
        const std::string title = image_title(h);
        gfx::title(ax, title,
                   {{"FontSize", image_title_size(title, h.dfz)}, {"FontWeight", "bold"}, {"Interpreter", "none"}});
        gfx::set(ax, "Visible", "on");
    }
    h.imgstate = {1, d};
    return true;
}

}  // namespace cw
