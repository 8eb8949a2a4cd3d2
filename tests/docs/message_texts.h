// The texts of the program's message boxes, collected from its source: every string literal
// passed as the lines or the title of a message call (show_message, timed_message,
// message_wait, question), and of a function that hands one of its own parameters on to such a
// call as those lines or title (found by itself, so a new helper of that kind counts too). An
// argument that is a variable brings the literals of its definitions before the call, and a
// call of one of the program's functions there brings the literals that function returns.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cw::test {

struct MessageText {
    std::string text;  // as the literal holds it, trimmed
    std::string where;  // file:line of the call
};

// One source file's text and the name it is reported by.
struct SourceFile {
    std::string name;
    std::string text;
};

std::vector<MessageText> message_texts(const std::vector<SourceFile>& sources);

// The program's sources: the .cpp and .h files of its subsystem folders under `root`.
std::vector<SourceFile> program_sources(const std::filesystem::path& root);

}  // namespace cw::test
