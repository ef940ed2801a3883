// SPDX-License-Identifier: MIT
// The program's icon: the picture that the desktop entry installs
// (ui/torvane.svg), built into the program as a resource.
#pragma once

#include <QIcon>

namespace torvane::ui {

inline constexpr const char* kProjectIconResource = ":/torvane/torvane.svg";

QIcon ProjectIcon();

} // namespace torvane::ui
