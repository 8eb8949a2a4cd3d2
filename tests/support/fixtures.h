// Helpers shared by the test suites: temporary folders and the build's artefact folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cw::test {

// A fresh, empty folder removed again when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// An environment variable set (or, for nullptr, unset) while the object lives, then put back
// as it was.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The program's settings folder (XDG_CONFIG_HOME) in a fresh temporary folder while the object
// lives.
struct TempConfigHome {
    TempDir dir;
    ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
    const std::filesystem::path& path() const { return dir.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }
};

// build/artifacts/<name>: where tests leave pictures for a person to look at.
std::filesystem::path artifact_path(const std::string& name);

// How much longer than usual the tests may wait for anything: the environment's
// CW_TEST_TIME_FACTOR (1 when unset or below 1), which a busy or slow machine raises.
double test_time_factor();
// `ms` milliseconds times test_time_factor().
int scaled_ms(int ms);

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

}  // namespace cw::test
