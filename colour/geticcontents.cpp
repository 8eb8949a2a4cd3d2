#include "colour/geticcontents.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/shell/file_stamp.h"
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

// Dumps read before, by tool and profile path: running the tool is a process start on every
// profile choice. An entry holds while neither file has changed (file_stamp); only complete
// dumps are kept.
struct CachedDump {
    std::string stamps;
    IccContents contents;
};
std::mutex g_cache_mutex;
std::map<std::pair<std::string, std::string>, CachedDump> g_cache;

std::optional<std::string> stamps_of(const std::string& tool, const std::string& fullname) {
    auto t = file_stamp(tool), p = file_stamp(fullname);
    if (!t || !p) return std::nullopt;
    return *t + "|" + *p;
}

// Why the tool did not run to its end, or "" when it did (its exit status then speaks of the
// profile).
std::string tool_failure(const std::string& tool, const ProcessResult& run) {
    std::string why;
    if (!run.started) {
        // The reason comes as "<program>: <reason>".
        why = starts_with(run.err, tool + ": ") ? run.err.substr(tool.size() + 2) : run.err;
    } else if (run.timed_out) {
        why = "it did not end within " + std::to_string(static_cast<int>(kToolTimeoutSeconds)) + " seconds";
    } else if (run.exit_code < 0) {
        why = "it ended abnormally";
    } else {
        return "";
    }
    return "The profile-dump tool " + tool + " cannot run: " + (why.empty() ? "no reason given" : why);
}

std::string dump_tool(const std::string& rootdir) {
    return (rootdir.empty() ? program_folder(ProgramFiles::tools) : rootdir) + "cmddumpprofile";
}

}  // namespace

std::string dump_tool_failure(const std::string& rootdir) {
    const std::string tool = dump_tool(rootdir);
    return tool_failure(tool, run_program(tool, {}, "", kToolTimeoutSeconds));
}

IccContents geticcontents(const std::string& rootdir, const std::string& fullname) {
    IccContents result = defaults();
    std::string tool = dump_tool(rootdir);
    std::vector<std::string> args = {fullname};
    std::string command = command_line_text(tool, args);
    log_line(command);

    const std::optional<std::string> stamps = stamps_of(tool, fullname);
    if (stamps) {
        std::lock_guard lock(g_cache_mutex);
        auto it = g_cache.find({tool, fullname});
        if (it != g_cache.end() && it->second.stamps == *stamps) return it->second.contents;
    }

    ProcessResult run = run_program(tool, args, "", kToolTimeoutSeconds);
    if (!run.ok()) {
        log_line("File read error: status = " + std::to_string(run.exit_code));
        log_line(command);
        result.tool_failure = tool_failure(tool, run);
        if (!result.tool_failure.empty()) log_line(result.tool_failure);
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
    if (desc.empty()) return result;
    result.iccdesc = std::move(desc);
    // Stamped before the run: a file changed meanwhile is read again next time.
    if (stamps) {
        std::lock_guard lock(g_cache_mutex);
        g_cache[{tool, fullname}] = {*stamps, result};
    }
    return result;
}

}  // namespace cw
