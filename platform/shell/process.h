// Running external programs: always with an argument list, never through a command
// interpreter, so file names with blanks, quotes or "$" are passed exactly as they are, and
// as the bytes they are (a name need not be valid UTF-8). Standard input is /dev/null.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cw {

struct ProcessResult {
    bool started = false;      // false: the program could not be started (missing, no access)
    bool timed_out = false;    // killed after the time limit
    int exit_code = -1;        // meaningful when started and not timed out
    std::string out;           // standard output
    std::string err;           // standard error, or the reason it did not start
    bool ok() const { return started && !timed_out && exit_code == 0; }
};

// Runs `program` with `args` and waits for it. `workdir` empty: the current folder.
// `timeout_seconds` <= 0: no limit.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workdir = "", double timeout_seconds = 0);

// Starts `program` with `args` and returns at once; the program runs on by itself (an editor
// or viewer the user closes later). False, with the reason in `why`, when it could not start.
bool start_program(const std::string& program, const std::vector<std::string>& args,
                   std::string* why = nullptr);

// start_program that also hears how the program ended: `ended` gets its exit status (-1 when a
// signal ended it) on a thread of its own, once the program has ended.
bool start_program(const std::string& program, const std::vector<std::string>& args,
                   std::function<void(int status)> ended, std::string* why = nullptr);

// One argument as the console shows it: as it is, or in double quotes when it is empty or holds
// white space or a double quote, with TAB, line ends, quotes and backslashes inside written
// as \t, \n, \r, \" and \\ so that the line shows where each argument ends.
std::string shown_argument(const std::string& arg);

// The command line as it is shown on the console: the program and its arguments, each shown
// by shown_argument.
std::string command_line_text(const std::string& program, const std::vector<std::string>& args);

}  // namespace cw
