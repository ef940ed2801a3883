// SPDX-License-Identifier: MIT
// The window's Japanese fonts: IPA Gothic in place of "ＭＳ ゴシック" (fixed
// pitch) and IPA P Gothic in place of "ＭＳ Ｐゴシック" (proportional), each
// falling back to the CJK fonts a system commonly has.
#pragma once

#include <QFont>

namespace torvane::ui {

QFont GothicFont(int pixelSize);
QFont PGothicFont(int pixelSize);

} // namespace torvane::ui
