// The program's console: plain lines on standard output.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cw {

// Writes one line (a newline is added) to standard output and flushes it.
void log_line(const std::string& line);

// While alive, log lines are collected here as well (tests read what the program printed).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;  // some line holds the text
    void clear() { lines_.clear(); }

private:
    friend void log_line(const std::string& line);
    std::vector<std::string> lines_;
    LogCapture* previous_;
};

}  // namespace cw
