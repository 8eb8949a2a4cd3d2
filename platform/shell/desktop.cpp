#include "platform/shell/desktop.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>

namespace cw {

namespace {
DesktopOpener g_opener;

bool desktop_open(const std::string& target) {
    return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(desktop_address(target))));
}
}  // namespace

std::string desktop_address(const std::string& path_or_url) {
    if (path_or_url.find("://") != std::string::npos)
        return QUrl(QString::fromStdString(path_or_url)).toEncoded().toStdString();
    std::string path = path_or_url;
    std::error_code ec;
    if (path.empty() || path[0] != '/') path = std::filesystem::absolute(path, ec).string();
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

bool open_with_default_app(const std::string& path_or_url) {
    return g_opener ? g_opener(path_or_url) : desktop_open(path_or_url);
}

DesktopOpener set_desktop_opener(DesktopOpener opener) {
    DesktopOpener prev = g_opener;
    g_opener = std::move(opener);
    return prev;
}

}  // namespace cw
