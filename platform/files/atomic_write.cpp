#include "platform/files/atomic_write.h"

#include <QSaveFile>

namespace cw {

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
    if (!f.commit()) {
        std::string why = f.errorString().toStdString();
        return why.empty() ? "rename failed" : why;
    }
    return "";
}

}  // namespace cw
