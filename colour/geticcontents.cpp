#include "colour/geticcontents.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/shell/folders.h"
#include "platform/shell/process.h"

namespace cw {

namespace {

// The first eight characters of a header line, in lower case, and the field they fill.
using Field = std::optional<std::string> ProfileHeader::*;
const std::array<std::pair<const char*, Field>, 13> kPrefixes = {{
    {"size:   ", &ProfileHeader::size},
    {"attribut", &ProfileHeader::attributes},
    {"cmm:    ", &ProfileHeader::Cmm},
    {"creation", &ProfileHeader::creationdate},
    {"creator:", &ProfileHeader::creator},
    {"data col", &ProfileHeader::dataCS},
    {"flags   ", &ProfileHeader::flags},
    {"pcs colo", &ProfileHeader::PCS},
    {"platform", &ProfileHeader::platform},
    {"renderin", &ProfileHeader::renderingint},
    {"type:   ", &ProfileHeader::type},
    {"version:", &ProfileHeader::version},
    {"illumina", &ProfileHeader::illuminant},
}};

constexpr size_t kValueColumn = 18;  // values start at the 19th character
constexpr double kToolTimeoutSeconds = 30;

IccContents defaults() {
    IccContents c;
    c.iccdesc = {"File read failure"};
    c.iccout.size = "0 bytes: read failure";
    return c;
}

}  // namespace

IccContents geticcontents(const std::string& rootdir, const std::string& fullname) {
    IccContents result = defaults();
    std::string tool = (rootdir.empty() ? program_folder() : rootdir) + "cmddumpprofile";
    std::vector<std::string> args = {fullname};
    std::string command = command_line_text(tool, args);
    log_line(command);

    ProcessResult run = run_program(tool, args, "", kToolTimeoutSeconds);
    if (!run.ok()) {
        log_line("File read error: status = " + std::to_string(run.exit_code));
        log_line(command);
        return result;
    }

    std::vector<std::string> desc;
    std::vector<std::string> lines = split(run.out, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the text's final newline
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 8) continue;  // an empty line, too, can match no label
        std::string head = lower(line.substr(0, 8));
        for (const auto& [prefix, field] : kPrefixes) {
            if (head != prefix) continue;
            result.iccout.*field = line.size() > kValueColumn ? line.substr(kValueColumn) : "";
            desc.push_back(line);
            break;
        }
    }
    if (!desc.empty()) result.iccdesc = std::move(desc);
    return result;
}

}  // namespace cw
