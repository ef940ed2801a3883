#include "ui/PathText.h"

#include <QFile>

namespace torvane::ui {

QString FromBytes(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void ShowPath(QLineEdit& box, const QString& path) {
    box.setText(path);
    box.setToolTip(path);
}

std::string ChosenFolder(const QString& folder) {
    std::string path = ToBytes(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace torvane::ui
