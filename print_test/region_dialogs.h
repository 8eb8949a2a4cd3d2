// The dialogs that the chart region selection opens, reached through one replaceable table so
// that tests can answer in their place: the region confirmation (roi_selectview.h), the corner
// adjustment (roi_selectcorners.h), the step-chart settings (multi_step_params.h) and the
// retry dialog (roi_try_again.h). An entry left empty is the real dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/image_io/image_io.h"
#include "print_test/multi_step_params.h"
#include "print_test/roi.h"
#include "print_test/roi_selectcorners.h"
#include "print_test/roi_selectview.h"

namespace cw {

struct RegionDialogs {
    // The region `ul`..`lr` of `array` confirmed for chart type `prog`.
    std::function<RoiSelectviewResult(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> array,
                                      const std::string& prog, double fillf, const std::string& file_ini)>
        roi_selectview;
    // The four corners of `region` adjusted, with the fill factor and distortion.
    std::function<RoiSelectcornersResult(const RoiCorners& region, std::shared_ptr<const ImageArray> array,
                                         const std::string& prog, double fillf, const std::string& file_ini,
                                         double distort)>
        roi_selectcorners;
    // The step chart's settings; only the answer is used.
    std::function<MultiStepResult(const StepChartParams& sfrin)> multi_step_params;
    // Why a dragged region was refused; "Cancel" (any case) ends the selection.
    std::function<std::string(const std::string& rmsg, const std::string& im_example, const std::string& helpurl)>
        roi_try_again;
};

// The table in use, every empty entry filled with the real dialog.
RegionDialogs region_dialogs();

// Installs stand-ins (empty entries: the real dialogs); returns the table installed before.
RegionDialogs set_region_dialogs(RegionDialogs stand_ins);

// Replaces the retry dialog alone; returns the entry installed before.
using RoiTryAgainFn = std::function<std::string(const std::string& rmsg, const std::string& im_example,
                                                const std::string& helpurl)>;
RoiTryAgainFn set_roi_try_again(RoiTryAgainFn stand_in);

}  // namespace cw
