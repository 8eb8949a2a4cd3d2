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

#include "platform/ui/slider_steps.h"

class QWidget;

namespace cw {

// Only declared: window.cpp implements this header, so it cannot include window.h.
class Window;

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

}  // namespace cw
