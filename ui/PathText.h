// SPDX-License-Identifier: MIT
// File-system paths (bytes, UTF-8 here) as the window shows and takes them.
#pragma once

#include <QLineEdit>
#include <QString>

#include <string>

namespace torvane::ui {

QString FromBytes(const std::string& path);
std::string ToBytes(const QString& path);

// Shows `path` in a read-only path box, with the whole path as its tooltip
// for when the box is too narrow.
void ShowPath(QLineEdit& box, const QString& path);

// The folder with one "/" at its end ("/" for an empty one).
std::string WithTrailingSlash(std::string folder);

// A folder chosen in a folder dialog as the window keeps it: bytes ending
// with one "/".
std::string ChosenFolder(const QString& folder);

} // namespace torvane::ui
