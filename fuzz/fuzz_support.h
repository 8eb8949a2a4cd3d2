// Shared by the harnesses: a private folder for the files a reader must be given by name, and
// a Qt application for the readers that go through Qt.
#pragma once

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/files/new_file.h"

namespace cw::fuzz {

// The folder lives as long as the process; the harness writes its inputs there.
inline const std::string& work_folder() {
    static PrivateFolder folder("chromaweave-fuzz-");
    if (folder.path().empty()) std::abort();
    return folder.path();
}

inline std::string write_input(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = work_folder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string write_input(const std::string& name, const std::string& bytes) {
    return write_input(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Image plugins (JPEG) are found through the application.
inline void start_qt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static auto app = std::make_unique<QGuiApplication>(argc, argv);
}

// A failed check of a harness: a crash that libFuzzer reports with the input.
#define CW_FUZZ_CHECK(cond)                                                       \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                         \
        }                                                                         \
    } while (0)

}  // namespace cw::fuzz
