// Reading a window's layout file (Qt Designer .ui) into widgets. The class name "PlotAxes"
// (or "cw::PlotAxes") in a layout makes the program's plot widget.
#pragma once

#include <QUiLoader>
#include <string>

class QWidget;

namespace cw {

class LayoutLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& class_name, QWidget* parent,
                          const QString& name) override;
};

// The layout's top widget, unparented and hidden, or nullptr with the reason in `why`
// (missing or unreadable file, malformed layout). Nothing is shown or printed here.
QWidget* load_layout_widget(const std::string& path, std::string& why);

}  // namespace cw
