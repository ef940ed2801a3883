// File-system paths (bytes, UTF-8 here) as the window shows and takes them.
#pragma once

#include <QString>

#include <string>

namespace torvane::ui {

QString FromBytes(const std::string& path);
std::string ToBytes(const QString& path);

// The folder part of a path: up to and including its last "/"; empty when
// there is none.
std::string FolderPart(const std::string& path);

} // namespace torvane::ui
