/*
 * Keeps two program-wide default font sizes, one for texts and one for axes. The setters ignore
 * zero, negative and NaN sizes, keeping both positive.
 */
#include "platform/graphics/model/font_defaults.h"

namespace cw {

namespace {
double g_text_font_size = 10;
double g_axes_font_size = 10;
}  // namespace

double default_text_font_size() { return g_text_font_size; }
void set_default_text_font_size(double points) {
    if (points > 0) g_text_font_size = points;
}
double default_axes_font_size() { return g_axes_font_size; }
void set_default_axes_font_size(double points) {
    if (points > 0) g_axes_font_size = points;
}

}  // namespace cw
