// The memory of the last drawing: whether a new drawing is the same plot (its zoom or camera
// then survives the redraw), the common end of every main-plot drawing, and the view keys
// written to the settings file.
#pragma once

#include <array>
#include <vector>

#include "settings/inifile.h"
#include "state/main_window_state.h"

namespace cw {

// 1 when the drawing about to be made repeats the last one's plot type and sub-view.
// Reads `pltype`, `plt3d`, `HLview`, `difplt`, `bwplot` and the memory fields of the record;
// `redraw_main` is the main-plot element of the redraw decision.
int pltsame(const MainWindowState& h, int redraw_main);

// The zoom or camera of axes1 taken before a redraw.
struct ViewCapture {
    int pltsame = 0;
    double camva = 0;                         // CameraViewAngle (3-D)
    std::vector<double> camta;                // CameraTarget (3-D)
    std::array<double, 4> zoomlims{0, 1, 0, 1};  // [xmin xmax ymin ymax] (2-D)
    bool zoomed = false;  // 2-D: the user changed the limits of the last drawing
};
ViewCapture capture_view(const MainWindowState& h, int redraw_main);

// The eight rows of section "gamut" written after every main-plot drawing, in file order.
std::vector<IniWriteRow> view_settings_rows(const MainWindowState& h);

// After the branch has drawn: remember the drawing, set the zoom and rotate modes, put the
// captured view back, write the view keys (a failed write is logged) and store the record on
// the main window. Returns the record.
MainWindowState common_end(MainWindowState h, int mplt, int nplt, const ViewCapture& cap);

}  // namespace cw
