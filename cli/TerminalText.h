// SPDX-License-Identifier: MIT
// Text from files and drawings made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace torvane::cli {

// `text` with its control characters (C0, DEL and, in UTF-8, C1) written as
// \n, \r, \t, \\ or \xNN, so that a name or memo can neither drive the
// terminal nor break the layout. Other bytes, valid UTF-8 or not, stay.
std::string Printable(std::string_view text);

} // namespace torvane::cli
