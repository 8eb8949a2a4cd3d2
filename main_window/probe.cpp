#include "main_window/probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "colour/colour_difference.h"
#include "colour/icctrancatch.h"
#include "main_window/record_io.h"
#include "main_window/zoom_views.h"
#include "platform/core/numfmt.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/text_fit.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/callbacks.h"
#include "plot/bigplot.h"
#include "plot/plot_branch.h"
#include "state/choices.h"

namespace cw {

namespace {

// The swatches stand under the read-out, in the room the hidden profile boxes leave (the
// window's bottom-left corner holds the Help button in this layout).
constexpr std::array<double, 4> kInputSwatch{0.006, 0.50, 0.034, 0.06};
constexpr std::array<double, 4> kOutputSwatch{0.006, 0.43, 0.034, 0.06};

// Pixels between the read-out and the picture.
constexpr double kReadoutGap = 8;

constexpr double kDegrees = 57.29577951308232;
// Below this chroma or lightness a colour's hue is noise: no hue difference is shown.
constexpr double kHueFloor = 2;

double chroma(const Lab& c) { return std::sqrt(c[1] * c[1] + c[2] * c[2]); }

ColorArray one_colour(const Lab& c) {
    ColorArray a(1, 1, 3);
    for (int k = 0; k < 3; ++k) a(0, 0, k) = c[k];
    return a;
}

// Colour difference and chroma difference of `out` against `in` by formula `nce`.
std::array<double, 2> difference(const Lab& in, const Lab& out, int nce) {
    const ColourDifference d = colorerr(one_colour(out), one_colour(in), nce);
    if (d.Delta_E.empty() || d.Delta_C.empty()) return {NAN, NAN};
    return {d.Delta_E(0, 0), d.Delta_C(0, 0)};
}

template <class... Args>
std::string format(const char* fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// The 2-D image displays; their 3-D displays have no probe.
bool probe_display(const MainWindowState& h) {
    return image_plot(plot_type(h.pltype)) && !display_3d(diff_map(h.difplt));
}

// A swatch axes of the main window, made on first use.
gfx::Handle swatch(gfx::Handle& field, gfx::Handle fig) {
    if (!gfx::is_valid(field)) field = gfx::axes(fig, {{"Visible", "off"}});
    return field;
}

void show_swatch(gfx::Handle ax, const std::array<double, 4>& pos, const ColorArray& rgb) {
    if (rgb.empty() || rgb.chans < 3) {
        // The failure box has been shown; no colour of an earlier pixel stays in its place.
        gfx::set(ax, {{"Visible", "off"}});
        return;
    }
    Rgb c{};
    for (int k = 0; k < 3; ++k) c[static_cast<size_t>(k)] = std::clamp(rgb(0, 0, k), 0.0, 1.0);
    gfx::set(ax, {{"Position", std::vector<double>(pos.begin(), pos.end())},
                  {"Color", c},
                  {"XColor", c},
                  {"YColor", c},
                  {"XTickLabel", std::vector<std::string>{}},
                  {"YTickLabel", std::vector<std::string>{}},
                  {"Visible", "on"}});
}

// The probe's loop: one reading per click on the image until a click outside it, a key, a
// change of the plot or the window's closing.
MainWindowState run_probe(MainWindowState h) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    const gfx::Handle ax3 = axes_of(h["axes3"]);
    if (!gfx::is_valid(ax)) return h;
    const gfx::Handle fig = gfx::ancestor_figure(ax);
    const bool zoom_was_on = h.hzoom == 1;
    if (zoom_was_on) {
        h.hzoom = 0;
        gfx::zoom(ax, "off");
        h["check_zoom"].set_value(0);
    }
    for (const char* tag : probe_hidden_controls()) h[tag].set_visible(false);
    // The read-out shows only its text: the axes' box stays hidden where the boxes were.
    if (gfx::is_valid(ax3)) gfx::set(ax3, {{"Visible", "off"}});
    swatch(h.hxtop, fig);
    swatch(h.hxbot, fig);
    gfx::make_current(ax);
    const std::array<double, 4> limits = gfx::axis_limits(ax);
    const std::vector<gfx::Handle> drawn = gfx::children_of(ax);
    const std::string iccstring = "-t1 -i *LabD65 -o " + h.montemp;
    // A swatch on the monitor, grey on a grey display; none where the monitor's values are no
    // screen's.
    const auto swatch_colour = [&](const auto& lab) {
        std::optional<ColorArray> c = screen_colours(h.montemp, icctrancatch(one_colour(lab), iccstring), nullptr);
        return c ? std::move(*c) : ColorArray();
    };
    const double picture_left = gfx::layout_axes(ax).box.x;

    // The probe goes on while the box stays ticked and no drawing since the probe began
    // replaced the image it reads.
    const Control box = h["check_light"];
    const auto same_plot = [&] {
        return box.valid() && box.value() == 1 && gfx::is_valid(ax) && gfx::children_of(ax) == drawn;
    };
    for (;;) {
        const Click c = loop_waits().click(h.window, same_plot);
        if (!h.window.valid()) return h;
        if (c.ended != Click::End::Click || !same_plot()) break;
        begin_user_action();  // each click is the user's own action
        const auto r = probe_pixel(h.reflab, h.samplab, limits, c.x, c.y);
        if (!r) break;
        if (gfx::is_valid(ax3)) {
            gfx::cla(ax3);
            const auto lines = probe_readout(*r);
            const gfx::Handle t =
                gfx::text(ax3, -2.06, 0.5, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3],
                          {{"FontSize", h.dfz - 2}, {"FontName", "FixedWidth"}, {"Interpreter", "tex"}});
            // A large text size breaks the lines after their semicolons, left of the picture.
            gfx::wrap_before(t, picture_left - kReadoutGap, "; ");
        }
        show_swatch(h.hxbot, kOutputSwatch, swatch_colour(r->out));
        show_swatch(h.hxtop, kInputSwatch, swatch_colour(r->in));
        gfx::make_current(ax);
        if (gfx::is_valid(ax3)) gfx::set(ax3, {{"Visible", "off"}});
    }

    for (const char* tag : probe_hidden_controls()) h[tag].set_visible(true);
    if (gfx::is_valid(ax3)) {
        gfx::cla(ax3);
        gfx::set(ax3, {{"Visible", "off"}});
    }
    for (gfx::Handle s : {h.hxbot, h.hxtop}) {
        if (!gfx::is_valid(s)) continue;
        gfx::reset_properties(s, {"Parent"});
        gfx::set(s, {{"Visible", "off"}});
    }
    if (gfx::is_valid(ax)) gfx::make_current(ax);
    if (zoom_was_on) {
        h.hzoom = 1;
        if (gfx::is_valid(ax)) gfx::zoom(ax, "on");
        h["check_zoom"].set_value(1);
    }
    h.probeim = 0;
    h["check_light"].set_value(0);
    return h;
}

}  // namespace

const std::array<const char*, 15>& probe_hidden_controls() {
    static const std::array<const char*, 15> tags{
        "popupmenu_P1",         "popupmenu_P2",         "popupmenu_P3",      "popupmenu_P4",
        "popupmenu_gamutmap_L", "popupmenu_gamutmap_R", "pushbutton_view_L", "pushbutton_view_R",
        "frame_1_2",            "frame_3_4",            "text2",             "text_B1",
        "text_B2",              "text_B3",              "text_B4"};
    return tags;
}

ProbeReading probe_colours(const Lab& in, const Lab& out) {
    ProbeReading r;
    r.in = in;
    r.out = out;
    const auto d76 = difference(in, out, kCIE76);
    const auto d94 = difference(in, out, kCIE94);
    const auto dcmc = difference(in, out, kCMC);
    r.dEab = d76[0];
    r.dCab = d76[1];
    r.dE94 = d94[0];
    r.dC94 = d94[1];
    r.dECMC = dcmc[0];
    r.dCCMC = dcmc[1];
    r.dL = std::min(out[0], 100.0) - std::min(in[0], 100.0);
    r.dC = chroma(out) - chroma(in);
    const double da = out[1] - in[1], db = out[2] - in[2];
    // Rounding can leave the square a hair below zero for colours of one hue.
    r.dH = std::sqrt(std::max(0.0, da * da + db * db - r.dC * r.dC + 4.440892098500626e-15));
    const bool hueless = chroma(in) < kHueFloor || chroma(out) < kHueFloor ||
                         in[0] < kHueFloor || out[0] < kHueFloor;
    if (!hueless) {
        double d = std::atan2(in[2], in[1]) * kDegrees - std::atan2(out[2], out[1]) * kDegrees;
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        r.dhue = d;
    }
    return r;
}

std::optional<ProbeReading> probe_pixel(const ColorArray& reflab, const ColorArray& samplab,
                                        const std::array<double, 4>& limits, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    const double ixa = round_half_away(x), iya = round_half_away(y);
    if (ixa < limits[0] || ixa > limits[1] || iya < limits[2] || iya > limits[3]) return std::nullopt;
    // The limits may reach past the images (a zoomed-out view): only their pixels are read.
    for (const ColorArray* im : {&reflab, &samplab})
        if (im->chans < 3 || ixa < 1 || ixa > im->cols || iya < 1 || iya > im->rows)
            return std::nullopt;
    const int row = static_cast<int>(iya) - 1, col = static_cast<int>(ixa) - 1;
    ProbeReading r = probe_colours({reflab(row, col, 0), reflab(row, col, 1), reflab(row, col, 2)},
                                   {samplab(row, col, 0), samplab(row, col, 1), samplab(row, col, 2)});
    r.row = row + 1;
    r.col = col + 1;
    return r;
}

std::array<std::string, 4> probe_readout(const ProbeReading& r) {
    return {format("L*a*b* Inp =%6.2f,%6.2f,%6.2f; Out =%6.2f,%6.2f,%6.2f", r.in[0], r.in[1],
                   r.in[2], r.out[0], r.out[1], r.out[2]),
            format("\\DeltaE*_a_b =%6.2f; \\DeltaC*_a_b =%6.2f;  \\DeltaE*_9_4 =%6.2f; "
                   "\\DeltaC*_9_4 =%6.2f",
                   r.dEab, r.dCab, r.dE94, r.dC94),
            format("\\DeltaE*_C_M_C =%6.2f; \\DeltaC*_C_M_C =%6.2f", r.dECMC, r.dCCMC),
            format("\\DeltaL* =%6.2f; \\DeltaC* =%6.2f; \\DeltaH* =%6.2f; \\DeltaHue =%6.1f^o",
                   r.dL, r.dC, r.dH, r.dhue)};
}

void check_light_Callback(Control hObject, const Event&, MainWindowState h) {
    const int value = hObject.value() != 0 ? 1 : 0;
    const PlotType t = plot_type(h.pltype);
    if (gamut_3d(t) || t == PlotType::HueLightnessDifferences) {
        h.radio_ltsave = value;
        // Only surfaces have a face lighting.
        for (gfx::Handle s : h.lightsurf)
            if (gfx::is_valid(s) && gfx::type_of(s) == "surface")
                gfx::set(s, {{"FaceLighting", value ? h.flight : std::string("none")}});
        store(h);
        return;
    }
    if (chromaticity_plot(t)) {
        h.xybdry = value;
        write_gamut(h, {{"xybdry", ini_number(value)}});
    } else if (t == PlotType::HslContourMaps) {
        h.hsldelta = value;
        write_gamut(h, {{"hsldelta", ini_number(value)}});
    } else if (probe_display(h)) {
        h.probeim = value;
        if (value == 1) {
            h = run_probe(std::move(h));
            // Other callbacks may have stored changes while the probe waited for clicks.
            const MainWindowState done = h;
            auto now = merged_with_stored(h, [&](MainWindowState& s) {
                s.probeim = done.probeim;
                s.hzoom = done.hzoom;
                s.hxtop = done.hxtop;
                s.hxbot = done.hxbot;
            });
            if (!now) return;
            h = std::move(*now);
        }
    }
    store(h);
    if (t != PlotType::Image) {
        const int in = h.pltin, out = h.pltout;
        bigplot(std::move(h), in, out, {1, 0});
    }
}

}  // namespace cw
