// SPDX-License-Identifier: MIT
#include "ui/ProjectIcon.h"

// The resource is in a static library: a program links it only when
// something calls its initialiser, which is declared outside any namespace.
static void InitialiseIconResource() {
    Q_INIT_RESOURCE(torvane);
}

namespace torvane::ui {

QIcon ProjectIcon() {
    InitialiseIconResource();
    return QIcon(kProjectIconResource);
}

} // namespace torvane::ui
