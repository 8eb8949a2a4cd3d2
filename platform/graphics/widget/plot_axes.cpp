#include "platform/graphics/widget/plot_axes.h"

namespace cw {

PlotAxes::PlotAxes(QWidget* parent) : QWidget(parent) {}

}  // namespace cw
