// A clean-up that runs only when its scope is left by an exception: the windows and progress
// bars a failed step opened go with it, while a normal end leaves them to the code that follows.
#pragma once

#include <exception>
#include <utility>

namespace cw {

template <class F>
class OnFailure {
public:
    explicit OnFailure(F f) : f_(std::move(f)) {}
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;
    ~OnFailure() {
        if (std::uncaught_exceptions() <= exceptions_) return;
        try {
            f_();
        } catch (...) {  // the exception on its way out is the one to report
        }
    }

private:
    F f_;
    int exceptions_ = std::uncaught_exceptions();
};

}  // namespace cw
