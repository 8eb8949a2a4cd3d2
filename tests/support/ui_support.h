// Shared by the window tests: the test layouts, a clean callback table per test, and a
// watchdog that deletes every window should a wait not end (the test then fails instead of
// hanging).
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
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

inline void press_key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Escape ? QString(QChar(27)) : QString());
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
