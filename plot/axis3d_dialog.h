// The 3-D display options dialog: axis mode, background grey, side of the light, wireframe
// colours, renderer, grey of the wireframe faces and the gamut-volume switch of the 3-D views.
//
// Its window is layouts/chromaweave_axis3d.ui (window tag figure1). It opens with the answer
// "OK"; its two buttons answer their captions, Escape answers "No", Return and the close box
// keep the answer. The values come back whatever the answer: the caller stores them only on
// "OK" (ignoring case).
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace cw {

// The window's name: its layout file and callback table.
inline constexpr const char* kAxis3dWindow = "chromaweave_axis3d";

// The eight display values in the order the dialog takes and returns them, after the answer.
struct Axis3dResult {
    std::string answer;  // DialogAnswer
    int axis3d = 4;      // 1 equal, 2 image, 3 square, 4 vis3d, 5 normal
    double bk3d = 0.3;
    std::string lightpos = "left";
    int wire = 1;        // wireframe colour rule 1..8
    int pltres = 3;      // carried through; only the defaults button changes it
    int OpenGL = 1;
    double transface = 0.8;
    int vol = 1;
    bool operator==(const Axis3dResult&) const = default;
};

// Opens the dialog on the eight values and waits for its answer. A window that cannot be
// opened answers "Cancel" with the values unchanged.
Axis3dResult chromaweave_axis3d(int axis3d, double bk3d, const std::string& lightpos, int wire,
                                int pltres, int OpenGL, double transface, int vol);

// The same entry called with a callback's name: runs that callback of the dialog on `hObject`
// (the window framework's dispatch). False when there is no such callback.
bool chromaweave_axis3d(const std::string& callback_name, Control hObject, const Event& event = {});

// The help page that the OpenGL help button opens in the default browser.
std::string axis3d_help_page();

}  // namespace cw
