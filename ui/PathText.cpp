// SPDX-License-Identifier: MIT
#include "ui/PathText.h"

#include <QFile>

namespace torvane::ui {

// Decodes with QFile's local file-name encoding, the inverse of ToBytes below, so a path passes
// between stored bytes and window text and back.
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

std::string WithTrailingSlash(std::string folder) {
    // Only the last character is checked: "a/b" becomes "a/b/", while "a/b//" stays as it is.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ChosenFolder(const QString& folder) {
    return WithTrailingSlash(ToBytes(folder));
}

} // namespace torvane::ui
