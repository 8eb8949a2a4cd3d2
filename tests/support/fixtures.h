// Helpers shared by the test suites: temporary folders and the build's artefact folder.
#pragma once

#include <filesystem>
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

// build/artifacts/<name>: where tests leave pictures for a person to look at.
std::filesystem::path artifact_path(const std::string& name);

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

}  // namespace cw::test
