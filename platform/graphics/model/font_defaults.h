// The default text sizes for texts and axes made afterwards. They belong to the screen root
// (platform/ui/root.h gives them with the root's other properties), but the graphics model
// reads them for its defaults, so they live below both.
#pragma once

namespace cw {

// The default text size in points ("DefaulttextFontSize"; 10 until set) and the default
// axes text size ("DefaultAxesFontSize"; 10 until set).
double default_text_font_size();
void set_default_text_font_size(double points);
double default_axes_font_size();
void set_default_axes_font_size(double points);

}  // namespace cw
