#include "ui/PathText.h"

#include <QFile>

namespace torvane::ui {

QString FromBytes(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace torvane::ui
