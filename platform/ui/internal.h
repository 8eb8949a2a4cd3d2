// Shared by the window framework's own files; nothing outside platform/ui includes it.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"

class QSlider;

namespace cw {

// What the framework keeps per window: a child object of the window's top widget, so it goes
// with the window.
class WindowData : public QObject {
    Q_OBJECT
public:
    explicit WindowData(QWidget* top, std::string name);
    ~WindowData() override;

    std::string name;
    std::vector<std::string> order;                  // tags in layout order
    std::map<std::string, QPointer<QObject>> controls;
    std::shared_ptr<std::any> record = std::make_shared<std::any>();
    std::vector<QEventLoop*> waits;
    bool deleting = false;

    QWidget* top() const;
    void end_waits();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class WindowAccess {
public:
    static WindowData* data(const Window& w);
    static Window make(WindowData* d);
};

// Sliders hold doubles over an integer QSlider of kSliderSteps positions.
inline constexpr int kSliderSteps = 10000;
// The value a user action leads to: exact steps for arrow, page, Home and End actions, the
// knob's position otherwise. Stores it as the slider's value.
double slider_user_action(QSlider* s, int action);
// After a drag: the value at the knob's position, stored as the slider's value.
double slider_take_position(QSlider* s);
// Moves the knob to the stored value (after Qt applied its own integer step).
void slider_sync(QSlider* s);

}  // namespace cw
