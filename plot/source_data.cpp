#include "plot/source_data.h"

#include <optional>

#include "platform/core/log.h"
#include "state/choices.h"

namespace cw {

Zone plot_zone(int pltype, int hslplot, bool print_test, int image_cols) {
    using enum PlotType;
    const PlotType t = plot_type(pltype);
    if (t == AbGamutLSteps || t == ProfileInformation || (t == HslContourMaps && hslplot < 4))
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

namespace {

// The device values of one box, nullopt when the box has none; `failed` when a conversion
// failed on the way.
std::optional<ColorArray> box_data(const MainWindowState& h, int box, bool& failed) {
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
                if (!dev) failed = true;
                return dev;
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

bool soft_proofed(const MainWindowState& h, int box) {
    return (box == 2 && soft_proof(intent_of(h.intent_L))) ||
           (box == 4 && soft_proof(intent_of(h.intent_R)));
}

}  // namespace

bool plot_source_data(MainWindowState& h, PlotContext& ctx) {
    bool failed = false;
    auto in = box_data(h, ctx.mplt, failed);
    auto out = failed ? std::nullopt : box_data(h, ctx.nplt, failed);
    if (failed) {
        h.pltOK = 0;
        h.imgstate[0] = 0;
        return false;
    }
    ctx.infind = in ? 1 : 0;
    ctx.outfind = out ? 1 : 0;
    // A box without data is drawn grey.
    ctx.intarg = in ? std::move(*in) : grey_data(kTargetZoneRows, 1088);
    ctx.outarg = out ? std::move(*out) : grey_data(kTargetZoneRows, 1088);
    if (!ctx.infind && !ctx.outfind) {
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
