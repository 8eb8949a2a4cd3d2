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
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/waits.h"
#include "platform/shell/folders.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "tests/support/fixtures.h"

namespace cw::test {

inline constexpr const char* kDialogLayout = "ui_test_dialog";
inline constexpr const char* kMainLayout = "ui_test_main";

// Deletes windows that went with deleteLater.
inline void flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `fn` once the event loop (usually a window's wait) has started.
inline void soon(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

// On a real X server: waits up to 5 s (scaled_ms) until the window is on the screen, then
// lets its first paint reach the server.
inline bool wait_exposed(QWidget* w) {
    QElapsedTimer t;
    t.start();
    const int limit = scaled_ms(5000);
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < limit)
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

// Fails the test when one wait of the program (WaitMark) has lasted longer than its deadline,
// then calls `expire` to end it. Each wait that begins or ends starts a new deadline, so a
// test may run as many waits as it needs. Only the time the event loop spends idle in a wait
// counts: a busy program is slow, not stuck. The deadline is generous, and scaled by
// CW_TEST_TIME_FACTOR for slower machines.
class Watchdog {
public:
    static constexpr int kDeadlineMs = 30000;

    explicit Watchdog(std::function<void()> expire, int deadline_ms = kDeadlineMs)
        : expire_(std::move(expire)), deadline_ms_(scaled_ms(deadline_ms)) {
        QObject::connect(&tick_, &QTimer::timeout, [this] { look(); });
        clock_.start();
        tick_.start(kTickMs);
    }

private:
    static constexpr int kTickMs = 100;

    void look() {
        // A tick that comes late finds a program that was working, not waiting.
        const qint64 idle = std::min<qint64>(clock_.restart(), 5 * kTickMs);
        const std::uint64_t changes = wait_changes();
        const int level = QThread::currentThread()->loopLevel();
        if (changes != changes_ || level != level_ || level == 0) {
            changes_ = changes;
            level_ = level;
            waited_ = 0;
            return;
        }
        waited_ += idle;
        if (waited_ < deadline_ms_) return;
        waited_ = 0;
        ADD_FAILURE() << "a wait did not end within " << deadline_ms_ / 1000.0 << " s";
        expire_();
    }

    std::function<void()> expire_;
    int deadline_ms_;
    QTimer tick_;
    QElapsedTimer clock_;
    std::uint64_t changes_ = wait_changes();
    int level_ = 0;
    qint64 waited_ = 0;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_folder(CW_SOURCE_DIR "/tests/platform");  // its layouts/ folder
        for (const char* name : {kDialogLayout, kMainLayout}) callbacks(name) = CallbackTable(name);
        watchdog_ = std::make_unique<Watchdog>([] { destroy_all_windows(); });
    }
    void TearDown() override {
        watchdog_.reset();
        destroy_all_windows();
        flush_deletes();
        set_program_folder("");
    }

    ScriptedDialogs dialogs_;
    LogCapture log_;
    std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace cw::test
