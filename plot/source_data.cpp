#include "plot/source_data.h"

#include <optional>

#include "platform/colour_engine/icctrans.h"
#include "platform/colour_engine/transform_options.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "state/choices.h"

namespace cw {

Zone plot_zone(PlotType t, int hslplot, bool print_test, int image_cols) {
    using enum PlotType;
    if (t == AbGamutLSteps || t == ProfileInformation ||
        (t == HslContourMaps && hsl_contour(hslplot) < HslContour::HueL05))
        return zone_s1;
    if (t == AbGamutMapHslL || t == AbDifferenceMap) return print_test ? zone_L5 : zone_lightvar;
    if (t == HueLightnessDifferences) return print_test ? zone_s1 : zone_satvar;
    if (t <= Gamut3dInOut) return zone_satvar;  // and no plot type yet
    if (t == XyDiagram || t == UvDiagram || t == HslContourMaps) return zone_L5;
    if (t == GrayToneReproduction) return zone_gray;
    return {1, image_cols};
}

ColorArray grey_data(int rows, int cols) { return ColorArray(rows, cols, 3, 0.8); }

ColorArray zone_of(const ColorArray& data, Zone zone) {
    if (!data.empty() && zone[0] >= 1 && zone[1] <= data.cols && zone[1] >= zone[0])
        return cols(data, zone[0], zone[1]);
    return grey_data(data.empty() ? kTargetZoneRows : data.rows, zone[1] - zone[0] + 1);
}

const ColorArray& zone_view(const ColorArray& data, Zone zone, ColorArray& slice) {
    if (!data.empty() && zone[0] == 1 && zone[1] == data.cols) return data;
    slice = zone_of(data, zone);
    return slice;
}

namespace {

// The device values of one box (the record's array itself, shared), nullopt when the box has
// none; `failed` when a conversion failed on the way.
std::optional<Shared<ColorArray>> box_data(const MainWindowState& h, int box, bool& failed) {
    switch (box) {
        case 1:
        case 3:
            if (box == 3 && h.profile(3) == kBox3Chain && !h.outarg2->empty()) return h.outarg2;
            if (h.ftarg->empty()) return std::nullopt;
            if (plot_type(h.pltype) == PlotType::Image) {
                if (h.ftarg2->empty()) return std::nullopt;  // no image chosen yet
                return h.ftarg2;
            }
            if (plot_type(h.pltype) == PlotType::ColourChart) {
                // The chart is L*a*b*: without a profile the box has no device values of it.
                if (h.fulltemp(box).empty() || h.ftarg2->empty()) return std::nullopt;
                auto dev = plot_convert(h.ftarg2, "-t1 -i *LabD65 -o " + h.fulltemp(box));
                if (!dev) {
                    failed = true;
                    return std::nullopt;
                }
                return Shared<ColorArray>(std::move(*dev));
            }
            return h.ftarg;
        case 2:
            if (h.outarg2->empty()) return std::nullopt;
            return h.outarg2;
        case 4:
            if (h.outarg4->empty()) return std::nullopt;
            return h.outarg4;
        default:
            return std::nullopt;
    }
}

bool chained_box3(const MainWindowState& h) { return h.profile(3) == kBox3Chain; }

// Source box `box` (1 or 3) holds a profile that does not read RGB values: a built-in L*a*b*
// or XYZ one, or a file of any other colour space (grey, L*u*v*, ...) but CMYK, which reads
// them through rgb2cmyk. A flow in its round trip has lent the box the output box's profile,
// which the round trip's own rule judges.
bool colour_space_source(const MainWindowState& h, int box) {
    if (h.roundtrip[box == 1 ? 0 : 1] == 1) return false;
    const std::string space = values_space(h.fulltemp(box));
    return !space.empty() && space != "RGB" && space != "CMYK";
}

// Whether box `box`'s profile takes RGB-like values as its own device values: three
// channels, or CMYK through rgb2cmyk (the flows' rule, main_window/flows.cpp).
bool takes_rgb_values(const MainWindowState& h, int box) {
    const std::optional<ProfileValues> v = profile_values(h.fulltemp(box));
    return !v || v->channels == (h.cmyk(box) ? 4 : 3);
}

std::string needs_rgb(int box) { return "Box " + std::to_string(box) + " needs an RGB profile to draw this view"; }
std::string needs_rgb_or_cmyk(int box) {
    return "Box " + std::to_string(box) + " needs an RGB or CMYK profile to draw this view with this intent";
}

// Why box `box`'s data have no meaning in the view, or "": read through a source profile that
// does not read RGB, or RGB values taken as an output profile's device values that it cannot
// hold (a grey press, in "No transform" or a round trip).
std::string box_data_problem(const MainWindowState& h, int box) {
    const PlotType t = plot_type(h.pltype);
    const bool rgb_data = t != PlotType::ColourChart;  // the target or a photograph
    if (box == 1 || (box == 3 && !chained_box3(h))) {
        // In a round trip the box reads the target as the output box's device values.
        if (h.roundtrip[box == 1 ? 0 : 1] == 1)
            return rgb_data && !takes_rgb_values(h, box) ? needs_rgb_or_cmyk(box + 1) : "";
        return rgb_data && colour_space_source(h, box) ? needs_rgb(box) : "";
    }
    if (box == 3 || (box == 4 && chained_box3(h))) return box_data_problem(h, 2);
    if (box != 2 && box != 4) return "";
    const int in = box - 1;
    if (box == 2 && h.printest.on == 1) return "";  // the measured chart
    const Intent i = intent_of(box == 2 ? h.intent_L : h.intent_R);
    if (round_trip(i) && h.roundtrip[box == 2 ? 0 : 1] == 1)
        return rgb_data && !takes_rgb_values(h, box) ? needs_rgb_or_cmyk(box) : "";
    if (standard_intent(i) || soft_proof(i)) return box_data_problem(h, in);
    // No transform: the source's values taken as the output box's device values; the target
    // and a photograph are such values, the chart's values in a colour space are not.
    if (!rgb_data && colour_space_source(h, in)) return needs_rgb(in);
    return takes_rgb_values(h, box) ? "" : needs_rgb_or_cmyk(box);
}

bool soft_proofed(const MainWindowState& h, int box) {
    return (box == 2 && soft_proof(intent_of(h.intent_L))) ||
           (box == 4 && soft_proof(intent_of(h.intent_R)));
}

}  // namespace

bool shown_as_they_are(const std::string& prof) {
    const std::string space = values_space(prof);
    return space.empty() || space == "RGB" || space == "GRAY" || space == "CMYK";
}

ColourSpaceFeed colour_space_feed(const MainWindowState& h, int box) {
    if (box == 1 || (box == 3 && !chained_box3(h)))
        return colour_space_source(h, box) ? ColourSpaceFeed::source : ColourSpaceFeed::none;
    if (box == 3 || (box == 4 && chained_box3(h)))
        return colour_space_feed(h, 2) == ColourSpaceFeed::none ? ColourSpaceFeed::none
                                                                 : ColourSpaceFeed::through_flow;
    if (box != 2 && box != 4) return ColourSpaceFeed::none;
    const Intent i = intent_of(box == 2 ? h.intent_L : h.intent_R);
    if ((box == 2 && h.printest.on == 1) || !(standard_intent(i) || soft_proof(i)))
        return ColourSpaceFeed::none;
    return colour_space_feed(h, box - 1) == ColourSpaceFeed::none ? ColourSpaceFeed::none
                                                                   : ColourSpaceFeed::through_flow;
}

std::string chain_problem(const MainWindowState& h) {
    if (!chained_box3(h)) return "";
    if (soft_proof(intent_of(h.intent_L)))
        return "\"Profile and output from box 2\" cannot be drawn with a soft proof in the left flow:\n"
               "box 2 then holds monitor values, not values of box 2's profile";
    if (round_trip(intent_of(h.intent_R)))
        return "\"Profile and output from box 2\" cannot be drawn with a round trip in the right flow:\n"
               "the round trip reads the target as box 4's values, not box 2's output";
    return "";
}

bool lost_to_chain(const MainWindowState& h, int box) {
    if (chain_problem(h).empty()) return false;
    return box == 4 || (box == 3 && soft_proof(intent_of(h.intent_L)));
}

std::string view_data_problem(const MainWindowState& h, int mplt, int nplt) {
    const PlotType t = plot_type(h.pltype);
    if (t == PlotType::ProfileInformation) return "";
    if (lost_to_chain(h, mplt) || lost_to_chain(h, nplt)) return chain_problem(h);
    auto behind_box2 = [&](int box) { return box == 3 || box == 4; };
    if (chained_box3(h) && h.fulltemp(1).empty() && (behind_box2(mplt) || behind_box2(nplt)))
        return "Box 1 needs a profile to draw this view";
    for (const int box : {mplt, nplt})
        if (std::string why = box_data_problem(h, box); !why.empty()) return why;
    return "";
}

bool plot_source_data(MainWindowState& h, PlotContext& ctx) {
    bool failed = false, dropped = false;
    // Data without meaning (the target read through a colour-space source; only the profile
    // information gets this far with them) are not shown.
    auto data = [&](int box) -> std::optional<Shared<ColorArray>> {
        if (failed) return std::nullopt;
        if (!box_data_problem(h, box).empty()) {
            dropped = true;
            return std::nullopt;
        }
        return box_data(h, box, failed);
    };
    auto in = data(ctx.mplt);
    auto out = data(ctx.nplt);
    if (failed) {
        h.pltOK = 0;
        h.imgstate[0] = 0;
        return false;
    }
    ctx.infind = in ? 1 : 0;
    ctx.outfind = out ? 1 : 0;
    // A box without data is drawn grey.
    ctx.intarg = in ? std::move(*in) : Shared<ColorArray>(grey_data(kTargetZoneRows, 1088));
    ctx.outarg = out ? std::move(*out) : Shared<ColorArray>(grey_data(kTargetZoneRows, 1088));
    // The profile information shows the boxes' headers, also beside data not shown.
    if (!ctx.infind && !ctx.outfind && !dropped) {
        log_line("No input or output target.");
        h.pltOK = 0;
        return false;
    }

    h.inprof = h.fulltemp(ctx.mplt);
    h.outprof = h.fulltemp(ctx.nplt);
    ctx.in_cmyk = h.cmyk(ctx.mplt);
    ctx.out_cmyk = h.cmyk(ctx.nplt);
    // A soft-proofed flow holds monitor values: the monitor profile reads them.
    if (soft_proofed(h, ctx.nplt)) {
        h.outprof = h.monprof;
        ctx.out_cmyk = 0;
    }
    if (soft_proofed(h, ctx.mplt)) {
        h.inprof = h.monprof;
        ctx.in_cmyk = 0;
    }
    return true;
}

}  // namespace cw
