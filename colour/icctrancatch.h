// Every colour transform of the program goes through icctrancatch.
#pragma once

#include <functional>
#include <string>

#include "platform/colour_engine/icctrans.h"
#include "platform/core/array.h"

namespace cw {

// Transforms `tempfile` (an image rows x cols x channels or a list N x 1 x channels) with the
// option text `iccstring` through the colour engine and returns the engine's result.
//
// On any failure of the engine it prints a block of three lines on the console (padded to
// one width), shows the modal box "icctrans.dll failure: bad profile format?" with the same
// lines and waits until it is closed, then returns an EMPTY array. An empty result means
// "no data": callers test for it and never use it as colours. An input without pixels gives
// an empty result without a box when the option text and its profiles are good.
// One user action (platform/ui/callbacks.h) shows the box once; later failures within it go
// to the console only.
ColorArray icctrancatch(const ColorArray& tempfile, const std::string& iccstring);

// The engine behind icctrancatch; tests install a double. Returns the previous one; an empty
// function restores the colour engine.
using TransformEngine = std::function<EngineResult(const ColorArray&, const std::string&)>;
TransformEngine set_transform_engine(TransformEngine engine);

// RGB-like device values (0..1, at least three planes) to the CMYK values sent into a profile
// whose data colour space is CMYK: C = 1 - R, M = 1 - G, Y = 1 - B, K = min(C, M, Y), then
// C, M, Y = (C - K) / (1.00001 - K) (finite where K = 1), all four times 127.5.
// With `lcmyk` false the input comes back unchanged, whatever its shape. An input of fewer
// than three planes gives an empty array.
ColorArray rgb2cmyk(const ColorArray& RGB, bool lcmyk = true);

}  // namespace cw
