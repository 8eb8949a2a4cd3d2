// Shared main of every test binary: a QApplication for the tests that need one, the DejaVu
// fonts at a fixed size, then GoogleTest.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include "platform/core/memory.h"

int main(int argc, char** argv) {
    cw::tune_allocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    return RUN_ALL_TESTS();
}
