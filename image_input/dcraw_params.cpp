#include "image_input/dcraw_params.h"

#include <utility>

namespace cw {

namespace {
DcrawParamsFn& stand_in() {
    static DcrawParamsFn fn;
    return fn;
}
}  // namespace

DcrawParamsResult dcraw_params(const RawConverterSettings& dcraw) {
    // No window yet: as if the continue button had been pressed without an edit.
    return {"OK", dcraw};
}

DcrawParamsResult ask_dcraw_params(const RawConverterSettings& dcraw) {
    return stand_in() ? stand_in()(dcraw) : dcraw_params(dcraw);
}

DcrawParamsFn set_dcraw_params(DcrawParamsFn fn) { return std::exchange(stand_in(), std::move(fn)); }

std::string showopts_text(const RawConverterSettings& dcraw) {
    const RawConverterSettings d = dcrawopts(dcraw);
    return "Command line:   " + d.dcrstr + "  " + d.allopts + "  [filename]";
}

std::string processing_csps(const RawConverterSettings& dcraw) {
    if (dcraw.rawconv <= 1) return " -o " + std::to_string(dcraw.colorspace) + " ";
    if (dcraw.rawconv == 2) return " -D ";
    if (dcraw.rawconv == 3) return " -D -6 ";
    return dcraw.csps;
}

}  // namespace cw
