#include "print_test/region_dialogs.h"

#include <utility>

#include "print_test/roi_try_again.h"

namespace cw {

namespace {

RegionDialogs& installed() {
    static RegionDialogs table;
    return table;
}

}  // namespace

RegionDialogs region_dialogs() {
    RegionDialogs t = installed();
    if (!t.roi_selectview)
        t.roi_selectview = [](RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> array, const std::string& prog,
                              double fillf, const std::string& file_ini) {
            return roi_selectview(ul, lr, std::move(array), prog, fillf, file_ini);
        };
    if (!t.roi_selectcorners)
        t.roi_selectcorners = [](const RoiCorners& r, std::shared_ptr<const ImageArray> array, const std::string& prog,
                                 double fillf, const std::string& file_ini, double distort) {
            // The two remaining corners travel as a pair in the order ll, ur.
            return roi_selectcorners(r.ul, r.lr, std::move(array), prog, fillf, file_ini,
                                     std::array<RoiPoint, 2>{r.ll, r.ur}, distort);
        };
    if (!t.multi_step_params) t.multi_step_params = [](const StepChartParams& p) { return multi_step_params(p); };
    if (!t.roi_try_again)
        t.roi_try_again = [](const std::string& rmsg, const std::string& im_example, const std::string& helpurl) {
            return roi_try_again(0, rmsg, im_example, helpurl);
        };
    return t;
}

// Passing the returned table back in restores the earlier state.
RegionDialogs set_region_dialogs(RegionDialogs stand_ins) { return std::exchange(installed(), std::move(stand_ins)); }

RoiTryAgainFn set_roi_try_again(RoiTryAgainFn stand_in) {
    // An empty `stand_in` brings the real retry dialog back at the next `region_dialogs` call.
    return std::exchange(installed().roi_try_again, std::move(stand_in));
}

}  // namespace cw
