// Shared by the window tests: the test layouts, a clean callback table per test, and a
// watchdog that deletes every window should a wait not end (the test then fails instead of
// hanging).
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/shell/folders.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace cw::test {

inline constexpr const char* kDialogLayout = "ui_test_dialog";
inline constexpr const char* kMainLayout = "ui_test_main";

// Deletes windows that went with deleteLater.
inline void flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `fn` once the event loop (usually a window's wait) has started.
inline void soon(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

// On a real X server: waits up to 5 s until the window is on the screen, then lets its first
// paint reach the server.
inline bool wait_exposed(QWidget* w) {
    QElapsedTimer t;
    t.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return w->windowHandle() && w->windowHandle()->isExposed();
}

// A key press typing `text` (Escape types its control character when no text is given).
inline void press_key(QWidget* target, int key, QString text = {}) {
    if (text.isEmpty() && key == Qt::Key_Escape) text = QString(QChar(27));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_folder(CW_SOURCE_DIR "/tests/platform");  // its layouts/ folder
        for (const char* name : {kDialogLayout, kMainLayout}) callbacks(name) = CallbackTable(name);
        watchdog_ = std::make_unique<QTimer>();
        watchdog_->setSingleShot(true);
        QObject::connect(watchdog_.get(), &QTimer::timeout, [] {
            ADD_FAILURE() << "a wait did not end";
            destroy_all_windows();
        });
        watchdog_->start(10000);
    }
    void TearDown() override {
        watchdog_.reset();
        destroy_all_windows();
        flush_deletes();
        set_program_folder("");
    }

    ScriptedDialogs dialogs_;
    LogCapture log_;
    std::unique_ptr<QTimer> watchdog_;
};

}  // namespace cw::test
