#include "plot/bigplot.h"

#include <any>
#include <string>

#include "platform/core/log.h"
#include "platform/core/timeutil.h"
#include "platform/core/vector_state.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "plot/ab_maps.h"
#include "plot/drawing_memory.h"
#include "plot/plot_branch.h"
#include "plot/plot_controls.h"
#include "plot/preview.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

BigplotFn& double_slot() {
    static BigplotFn fn;
    return fn;
}

bool valid_box(int n) { return n >= 1 && n <= 4; }

bool last_was_3d_gamut(const MainWindowState& h) {
    const PlotType last = plot_type(h.lastplot);
    return gamut_3d(last) || image_3d_display(last, diff_map(h.diflast));
}

// Plot types 1 and 2: renderer, facets and the sampled columns of the solid.
void gamut_preamble(const MainWindowState& h, gfx::Handle ax, PlotContext& ctx) {
    if (ax) gfx::set(gfx::ancestor_figure(ax), "Renderer", h.OpenGL ? "opengl" : "zbuffer");
    const GamutRendering g = gamut_rendering(h.pltres);
    const bool low_res = g == GamutRendering::LowResWireframeFlat || g == GamutRendering::LowResWireframeSmooth;
    ctx.nfacet = low_res ? 36 : 72;
    ctx.pltzone.clear();
    for (int c = 577; c <= 831; c += 2) ctx.pltzone.push_back(c);
}

// Clears axes1 for a new drawing; the area table of types 3 and 4 goes first, whatever the
// record says was drawn last (a record put back may describe an earlier drawing).
void prepare_axes1(MainWindowState& h, gfx::Handle ax) {
    h.lastplot = 0;
    if (!ax) return;
    gfx::make_current(ax);
    if (h.axpos[2] > 0 && h.axpos[3] > 0) h["axes1"].set_position(h.axpos);
    // A plot that shrank its axes for labels (the chromaticity diagrams) gives the room back.
    follow_control(h["axes1"]);
    for (gfx::Handle o : gfx::findobj(gfx::ancestor_figure(ax), "Tag", kAreaTableTag))
        if (o != ax && gfx::type_of(o) == "axes") gfx::delete_object(o);
    gfx::cla_reset(ax);
}

void interaction_modes(const MainWindowState& h, gfx::Handle ax) {
    gfx::zoom(ax, h.hzoom ? "on" : "off");
    gfx::rotate3d(ax, !h.hzoom);
}

// The box of the view whose profile the drawing needs and lacks (0 when none lacks it). The
// 3-D gamut views draw an output box without a profile as a collapsed gamut, and the profile
// information shows whatever the boxes hold.
int box_without_profile(const MainWindowState& h, int mplt, int nplt) {
    const PlotType t = plot_type(h.pltype);
    if (t < PlotType::Gamut3dLab || t > PlotType::ColourChart) return 0;
    if (h.fulltemp(mplt).empty()) return mplt;
    if (!gamut_3d(t) && h.fulltemp(nplt).empty()) return nplt;
    return 0;
}

// A drawing that failed. What it was to redraw is cleared, the volumes with the plot, so that
// nothing of an earlier drawing stands as if it were this one; a cleared plot shows `title`
// alone. The window's record forgets the last drawing, also for callers that store nothing
// after the call: the next request of any control redraws plot and preview whole, at their
// own limits (a zoom taken from the cleared axes would keep the new drawing at 0..1), and
// the image cache describes no drawing.
MainWindowState failed_drawing(MainWindowState h, std::array<int, 2> cleared,
                               const std::string& title = "") {
    h.pltOK = 0;
    h.imgstate[0] = 0;
    if (cleared[0]) {
        const gfx::Handle ax = axes_of(h["axes1"]);
        prepare_axes1(h, ax);
        if (ax) {
            gfx::set(ax, "Visible", "off");
            gfx::title(ax, title, {{"FontWeight", "bold"}, {"FontSize", h.dfz}});
        }
        h["text_vol"].set_string("");
        h.plt3d = 0;
        no_drawing_controls(h);
    }
    if (const gfx::Handle ax2 = axes_of(h["axes2"]); cleared[1] && ax2) gfx::cla(ax2);
    h.lastplot = 0;
    h.lastm = 0;
    h.lastn = 0;
    if (auto slot = h.window.record_slot()) {
        if (auto* stored = std::any_cast<MainWindowState>(slot.get())) {
            stored->pltOK = 0;
            stored->imgstate[0] = 0;
            stored->lastplot = 0;
            stored->lastm = 0;
            stored->lastn = 0;
        }
    }
    return h;
}

}  // namespace

BigplotFn set_bigplot_double(BigplotFn fn) {
    BigplotFn previous = std::move(double_slot());
    double_slot() = std::move(fn);
    return previous;
}

int is_plot_3d(const MainWindowState& h) {
    const PlotType t = plot_type(h.pltype);
    return gamut_3d(t) || (t == PlotType::HueLightnessDifferences && hl_3d(hl_view_of(h.HLview))) ||
           image_3d_display(t, diff_map(h.difplt));
}

void set3daxis(const MainWindowState& handles) {
    static const char* const modes[] = {"equal", "image", "square", "vis3d", "normal"};
    if (handles.axis3d < 1 || handles.axis3d > 5) return;
    const gfx::Handle ax = gfx::get_handle(gfx::ancestor_figure(axes_of(handles["axes1"])), "CurrentAxes");
    if (ax) gfx::axis(ax, modes[handles.axis3d - 1]);
}

namespace {

// `missing_on_console`: a box of the view without the profile the drawing needs is also said
// on the console (the plot always says it).
MainWindowState draw_view(MainWindowState h, int mplt, int nplt, std::array<int, 2> pltflag,
                          bool missing_on_console) {
    clear_vector_state();  // a drawing's numbers are slowed by a dirty vector state

    h.pltOK = 1;
    if (mplt == 0 && nplt == 0) {
        h.pltOK = 0;
        return h;
    }
    if (!valid_box(mplt) || !valid_box(nplt)) {
        log_line("No view of boxes " + std::to_string(mplt) + " and " + std::to_string(nplt));
        h.pltOK = 0;
        return h;
    }
    PlotContext ctx;
    ctx.mplt = mplt;
    ctx.nplt = nplt;
    ctx.daterun = date_text();
    const bool boxes_changed = mplt != h.lastm || nplt != h.lastn;
    const std::array<int, 2> pltupdate = {pltflag[0] || boxes_changed, pltflag[1] || boxes_changed};

    // Read before the record is moved: argument order is unspecified.
    const int chosen_type = static_cast<int>(h["popupmenu_pltype"].value());
    h = checked_plot_choices(std::move(h), chosen_type);
    h.plt3d = is_plot_3d(h);

    // The view the user left the last 3-D drawing in.
    const gfx::Handle ax1 = axes_of(h["axes1"]);
    if (ax1) {
        const std::array<double, 2> v = gfx::view(ax1);
        if (last_was_3d_gamut(h)) {
            h.azim = v[0];
            h.elev = v[1];
        } else if (plot_type(h.lastplot) == PlotType::HueLightnessDifferences &&
                   hl_3d(hl_view_of(h.lastHL))) {
            h.HL_azim = v[0];
            h.HL_elev = v[1];
        }
    }
    Control rotate = h["toggle_autorotate"];
    rotate.set_value(0);
    rotate.set_visible(h.plt3d != 0);
    if (!h.plt3d && ax1) gfx::view(ax1, 0, 90);

    const ViewCapture cap = capture_view(h, pltupdate[0]);
    h = set_plot_controls(std::move(h));
    if (const int box = box_without_profile(h, mplt, nplt); box != 0) {
        // Sending an empty profile name to the engine would show its failure box for what is
        // only a box the user has not filled yet. A chained box 3 lacks box 2's profile.
        if (missing_on_console) log_line("handles.fulltemp(" + std::to_string(box) + ") missing");
        const int named = box == 3 && h.profile(3) == kBox3Chain ? 2 : box;
        return failed_drawing(std::move(h), {1, 1},
                              "Box " + std::to_string(named) + " needs a profile to draw this view");
    }
    if (const std::string why = view_data_problem(h, mplt, nplt); !why.empty()) {
        log_line(why);
        return failed_drawing(std::move(h), {1, 1}, why);
    }
    if (!plot_source_data(h, ctx)) return failed_drawing(std::move(h), pltupdate);

    if (pltupdate[1]) {
        if (!draw_preview(h, ctx)) return failed_drawing(std::move(h), pltupdate, ctx.stop_reason);
        if (ax1) {
            gfx::make_current(ax1);
            if (h.plt3d) interaction_modes(h, ax1);
        }
    }
    if (!pltupdate[0]) return h;

    prepare_axes1(h, ax1);
    const PlotBranch branch = plot_branch(h.pltype);
    if (!branch) {
        log_line("Plot type " + std::to_string(h.pltype) + " is not available yet");
    } else {
        if (gamut_3d(plot_type(h.pltype))) gamut_preamble(h, ax1, ctx);
        // Nothing usable was drawn: the image cache describes no drawing now.
        if (!branch(h, ctx)) return failed_drawing(std::move(h), pltupdate, ctx.stop_reason);
    }
    return common_end(std::move(h), mplt, nplt, cap);
}

}  // namespace

MainWindowState bigplot(MainWindowState h, int mplt, int nplt, std::array<int, 2> pltflag) {
    if (double_slot()) return double_slot()(std::move(h), mplt, nplt, pltflag);
    return draw_view(std::move(h), mplt, nplt, pltflag, true);
}

MainWindowState bigplot_on_new_settings(MainWindowState h) {
    const int in = h.pltin, out = h.pltout;
    if (double_slot()) return double_slot()(std::move(h), in, out, {1, 1});
    return draw_view(std::move(h), in, out, {1, 1}, false);
}

}  // namespace cw
