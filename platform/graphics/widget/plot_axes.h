// The plot area of a window: the widget class that layout files name for every axes.
#pragma once

#include <QWidget>

namespace cw {

class PlotAxes : public QWidget {
    Q_OBJECT
public:
    explicit PlotAxes(QWidget* parent = nullptr);
};

}  // namespace cw
