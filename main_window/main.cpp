// Process entry of Chromaweave: Qt takes its own options, the rest are the program's words.
#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "main_window/callbacks_table.h"
#include "main_window/startup.h"
#include "platform/core/memory.h"
#include "platform/core/vector_state.h"
#include "platform/ui/qt_dialogs.h"

int main(int argc, char** argv) {
    cw::tune_allocator();
    QApplication app(argc, argv);
    cw::clear_vector_state();  // the application's set-up leaves the AVX state dirty
    cw::install_qt_dialogs();
    cw::set_program_identity();
    std::vector<std::string> words;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) words.push_back(args[i].toStdString());
    cw::register_chromaweave_callbacks();
    return cw::chromaweave(words);
}
