#include "bench/cold_run.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <map>

namespace cw::bench {

namespace {

std::map<std::string, ColdMeasure>& registry() {
    static std::map<std::string, ColdMeasure> r;
    return r;
}

constexpr const char* kVariable = "CW_BENCH_COLD";
constexpr const char* kPrefix = "cold_ms=";

}  // namespace

bool register_cold(const std::string& name, ColdMeasure measure) {
    registry()[name] = std::move(measure);
    return true;
}

std::optional<double> cold_ms(const std::string& name, const std::string& what) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kVariable, QString::fromStdString(name + ":" + what));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(kPrefix)) {
            bool ok = false;
            const double ms = line.mid(static_cast<int>(std::char_traits<char>::length(kPrefix))).trimmed().toDouble(&ok);
            if (ok) return ms;
        }
    return std::nullopt;
}

std::optional<int> run_cold_request() {
    const QByteArray request = qgetenv(kVariable);
    if (request.isEmpty()) return std::nullopt;
    const int colon = request.indexOf(':');
    const std::string name = (colon < 0 ? request : request.left(colon)).toStdString();
    const std::string what = colon < 0 ? std::string() : request.mid(colon + 1).toStdString();
    const auto it = registry().find(name);
    if (it == registry().end()) {
        std::fprintf(stderr, "no cold measurement named %s\n", name.c_str());
        return 1;
    }
    std::printf("%s%.3f\n", kPrefix, it->second(what));
    return 0;
}

}  // namespace cw::bench
