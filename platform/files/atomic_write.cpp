#include "platform/files/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cw {

namespace {

// A rename reaches the disk with the folder that holds the new name: synced too, so that a
// power cut after the write finds the new file, not the old one or none. The folder is that
// of the file written, behind any link. A failure here is not reported: the file is in place
// and the old one gone, so "not written" would be false.
void sync_folder_of(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec || target.empty()) target = fs::path(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string write_file_atomic(const std::string& path, const std::string& content) {
    QSaveFile f(QString::fromStdString(path));
    // No fallback to writing in place when the folder is not writable: that would lose the
    // old file on a failure half way.
    f.setDirectWriteFallback(false);
    // Unbuffered: a buffered QSaveFile loses a write error that only shows when the buffer is
    // flushed at commit (a full disk), and would rename a truncated file over the old one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return f.errorString().toStdString();
    if (f.write(content.data(), static_cast<qint64>(content.size())) !=
        static_cast<qint64>(content.size())) {
        std::string why = f.errorString().toStdString();
        f.cancelWriting();
        return why.empty() ? "write failed" : why;
    }
    // The content is on the disk before its name is: a power cut between the two would
    // otherwise leave an empty or torn file under the settings file's name.
    if (::fsync(f.handle()) != 0) {
        std::string why = std::strerror(errno);
        f.cancelWriting();
        return why;
    }
    if (!f.commit()) {
        std::string why = f.errorString().toStdString();
        return why.empty() ? "rename failed" : why;
    }
    sync_folder_of(path);
    return "";
}

}  // namespace cw
