#include "platform/shell/process.h"

#include <QProcess>
#include <QStringList>

namespace cw {

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workdir, double timeout_seconds) {
    ProcessResult r;
    QProcess p;
    QStringList qargs;
    for (const auto& a : args) qargs << QString::fromStdString(a);
    if (!workdir.empty()) p.setWorkingDirectory(QString::fromStdString(workdir));
    p.start(QString::fromStdString(program), qargs);
    if (!p.waitForStarted(-1)) {
        r.err = p.errorString().toStdString();
        return r;
    }
    r.started = true;
    p.closeWriteChannel();
    int ms = timeout_seconds > 0 ? static_cast<int>(timeout_seconds * 1000) : -1;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(-1);
        r.timed_out = true;
    }
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

bool start_program(const std::string& program, const std::vector<std::string>& args,
                   std::string* why) {
    QProcess p;
    QStringList qargs;
    for (const auto& a : args) qargs << QString::fromStdString(a);
    p.setProgram(QString::fromStdString(program));
    p.setArguments(qargs);
    p.setStandardInputFile(QProcess::nullDevice());
    if (p.startDetached()) return true;
    if (why) *why = p.errorString().toStdString();
    return false;
}

std::string command_line_text(const std::string& program, const std::vector<std::string>& args) {
    auto quoted = [](const std::string& s) {
        if (s.find(' ') == std::string::npos && !s.empty()) return s;
        std::string q(1, '"');
        q.append(s).push_back('"');
        return q;
    };
    std::string line = quoted(program);
    for (const auto& a : args) {
        line += ' ';
        line += quoted(a);
    }
    return line;
}

}  // namespace cw
