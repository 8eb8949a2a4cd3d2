#include "platform/files/atomic_write.h"

#include <QSaveFile>

namespace cw {

std::string write_file_atomic(const std::string& path, const std::string& content) {
    QSaveFile f(QString::fromStdString(path));
    // No fallback to writing in place when the folder is not writable: that would lose the
    // old file on a failure half way.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString().toStdString();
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
