#include "plot/preview.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/colour_engine/icctrans.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/dialogs.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

namespace {

constexpr Rgb kHighlight{1, 1, 0.8};

std::string proofed_preview(const std::string& prof, const std::string& montemp) {
    return "-t1 -i " + prof + " -p " + " *LabD65 " + " -o " + montemp;
}

std::string to_monitor(const MainWindowState& h, const std::string& prof) {
    return "-t" + monitor_intent_option(h.mon_intent) + " -i " + prof + " -o " + h.montemp;
}

// Four-channel device values, and the values of a profile that reads neither RGB nor grey
// (L*a*b*, XYZ, L*u*v*, ...), cannot be shown as RGB: they go to the monitor instead, and the
// preview switches to the mapped form of the same side.
std::optional<ColorArray> mapped_instead(MainWindowState& h, const PlotContext& ctx, const ColorArray& zone,
                                         const std::string& prof, bool output) {
    const bool cmyk = zone.chans == 4;
    const std::string space = values_space(prof);
    auto shown = monitor_convert(h, ctx, zone, to_monitor(h, prof));
    if (!shown) return std::nullopt;
    h.outype = to_int(output ? PreviewForm::OutputMapped : PreviewForm::InputMapped);
    h = reset_outplot(h);
    Control mapped = h[output ? "out_mapped" : "inp_mapped"];
    mapped.set_background_color(kHighlight);
    mapped.set_font_weight("bold");
    if (cmyk)
        dialogs().timed_message({output ? "CMYK output cannot be displayed unmapped"
                                        : "CMYK input cannot be displayed unmapped"},
                                "Chromaweave warning", MsgIcon::Warn, 1);
    else if (space == "Lab" || space == "XYZ")
        dialogs().timed_message({output ? "L*a*b* or XYZ output cannot be displayed unmapped"
                                        : "L*a*b* or XYZ input cannot be displayed unmapped"},
                                "Chromaweave warning", MsgIcon::Warn, 1);
    else
        dialogs().timed_message({output ? "Output that is neither RGB nor grey cannot be displayed unmapped"
                                        : "Input that is neither RGB nor grey cannot be displayed unmapped"},
                                "Chromaweave warning", MsgIcon::Warn, 1);
    return shown;
}

// Whether a box's values are what the profile reading them reads: a grey profile's one
// channel is a picture, grey values read by another profile are a grey-scale image.
bool grey_values_of(const std::string& prof, const ColorArray& data) {
    const std::optional<ProfileValues> v = profile_values(prof);
    return v && v->channels == data.chans;
}

}  // namespace

MainWindowState reset_outplot(MainWindowState handles) {
    for (const char* tag : {"inp_raw", "inp_mapped", "out_raw", "out_mapped"}) {
        handles[tag].set_background_color({0.8, 0.8, 0.8});
        handles[tag].set_font_weight("normal");
    }
    return handles;
}

Image8 to_image8(const ColorArray& rgb) {
    Image8 out(rgb.rows, rgb.cols, 3);
    for (int r = 0; r < rgb.rows; ++r)
        for (int c = 0; c < rgb.cols; ++c)
            for (int k = 0; k < 3; ++k) {
                const double v = std::round(rgb(r, c, std::min(k, rgb.chans - 1)) * 255);
                out(r, c, k) = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
    return out;
}

bool draw_preview(MainWindowState& h, const PlotContext& ctx) {
    const gfx::Handle ax = axes_of(h["axes2"]);
    if (ax) {
        gfx::make_current(ax);
        gfx::cla(ax);
    }
    const Zone zone = plot_zone(plot_type(h.pltype), h.hslplot, h.printest.on != 0, ctx.outarg->cols);

    if (ctx.outarg->chans < 3 && !grey_values_of(h.outprof, *ctx.outarg)) {
        dialogs().timed_message({"B&W image: cannot proceed"}, "B&W image warning", MsgIcon::Warn, 2);
        h.pltOK = 0;
        return false;
    }

    // A picture is shown from the record's arrays; only a zone of the target is cut out.
    ColorArray slice, converted;
    const ColorArray* raw = nullptr;  // data shown as they are
    std::optional<ColorArray> shown;
    // A box without data (or with data not shown) is grey as it stands: the stand-in values are
    // no values of the box's profile.
    switch (preview_form(h.outype)) {
        case PreviewForm::OutputRaw: {
            const ColorArray& z = zone_view(ctx.outarg, zone, slice);
            if (!ctx.outfind || (z.chans != 4 && shown_as_they_are(h.outprof)))
                raw = &z;
            else
                shown = mapped_instead(h, ctx, z, h.outprof, true);
            break;
        }
        case PreviewForm::InputRaw: {
            const ColorArray& z = zone_view(ctx.intarg, zone, slice);
            if (!ctx.infind || (z.chans != 4 && shown_as_they_are(h.inprof)))
                raw = &z;
            else
                shown = mapped_instead(h, ctx, z, h.inprof, false);
            break;
        }
        case PreviewForm::InputMapped:
            if (h.inprof.empty() || !ctx.infind)
                shown = grey_data(kTargetZoneRows, 832);
            else
                shown = monitor_convert(h, ctx, as_read(zone_view(ctx.intarg, zone, slice), ctx.in_cmyk, converted),
                                        proofed_preview(h.inprof, h.montemp));
            break;
        default:  // OutputMapped
            if (h.outprof.empty() || !ctx.outfind)
                shown = grey_data(kTargetZoneRows, zone[1] - zone[0] + 1);
            else
                shown = monitor_convert(h, ctx, as_read(zone_view(ctx.outarg, zone, slice), ctx.out_cmyk, converted),
                                        proofed_preview(h.outprof, h.montemp));
            break;
    }
    if (!raw && !shown) {
        h.pltOK = 0;
        h.imgstate[0] = 0;
        return false;
    }
    if (ax) {
        gfx::image(ax, to_image8(raw ? *raw : *shown));
        gfx::set(ax, "Visible", "off");
        gfx::axis(ax, "image");
    }
    return true;
}

}  // namespace cw
