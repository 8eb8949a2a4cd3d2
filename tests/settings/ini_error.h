// The message of the IniError a call raises, or "(no error)".
#pragma once

#include <functional>
#include <string>

#include "settings/inifile.h"

namespace cw::test {

inline std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const IniError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace cw::test
