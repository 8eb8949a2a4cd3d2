// The step-chart settings dialog: the number of patches of the grey-step chart of the
// multi-chart set and the reference chart it is measured against.
//
// Its window is layouts/multi_step_params.ui (window tag figure1). Both values live in their
// own settings file, chartbundle.ini in the program's settings folder, section `graywedge`,
// keys `stepatch` (default 20) and `ref_value` (default 1); a file that does not exist gives
// the defaults, and the first Continue creates it. The slider and the selector change the
// returned values at once, so they come back also after Cancel or the close box (both answer
// "Cancel"), while only Continue writes the file. While the patch count is 0 the slider and
// its text are disabled. The dialog handles no keys.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace cw {

inline constexpr const char* kMultiStepWindow = "multi_step_params";

// The caller's record (`sfrin`): the dialog sets `stepatch` and `ref_value` and carries the
// other fields through unchanged.
struct StepChartParams {
    int stepatch = 20;    // patches of the step chart
    int ref_value = 1;    // entry of the chart selector, from 1
    int chart_value = 0;  // set by the caller
    int autopatch = 1;    // set by the caller
    bool operator==(const StepChartParams&) const = default;
};

struct MultiStepHandles : WindowRecord {
    StepChartParams sfrin;
    std::string file_ini;
};

struct MultiStepResult {
    std::string answer;  // DialogAnswer: the continue button's caption, or "Cancel"
    StepChartParams sfrin;
};

// chartbundle.ini in the program's settings folder.
std::string chartbundle_file();

// Opens the dialog and waits for its answer. A window that cannot be opened answers "Cancel"
// with the record unchanged.
MultiStepResult multi_step_params(const StepChartParams& sfrin);

// The same entry called with a callback's name: runs that callback on `hObject`. False when
// there is no such callback.
bool multi_step_params(const std::string& callback_name, Control hObject, const Event& event = {});

// The step chart's help page.
std::string step_chart_help_page();

}  // namespace cw
