#include "image_input/raw_convert.h"

#include <utility>

#include "platform/ui/dialogs.h"

namespace cw {

void show_raw_not_available() {
    dialogs().show_message({kRawNotAvailable}, "Raw files", MsgIcon::Warn, false);
}

RawConversion convert_raw(const RawConvertCall&, RawConverterSettings dcraw) {
    show_raw_not_available();
    RawConversion out;
    out.dcraw = std::move(dcraw);
    return out;
}

// Nothing is ever converted yet, so there is nothing to delete or copy.
void finish_raw_output(const RawFinish&, const ImageArray&) {}

}  // namespace cw
