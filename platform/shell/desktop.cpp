#include "platform/shell/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace cw {

namespace {
DesktopOpener g_opener;

bool desktop_open(const std::string& target) {
    QString t = QString::fromStdString(target);
    QUrl url = t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(t);
    return QDesktopServices::openUrl(url);
}
}  // namespace

bool open_with_default_app(const std::string& path_or_url) {
    return g_opener ? g_opener(path_or_url) : desktop_open(path_or_url);
}

DesktopOpener set_desktop_opener(DesktopOpener opener) {
    DesktopOpener prev = g_opener;
    g_opener = std::move(opener);
    return prev;
}

}  // namespace cw
