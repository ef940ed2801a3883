// SPDX-License-Identifier: MIT
// The extension text of the file list's type column, which also decides how
// a file is probed.
#pragma once

#include <string>
#include <string_view>

namespace torvane::report {

// The name's extension from its last "." on with ASCII letters upper-cased
// (".JWW"); empty when the name has no ".".
std::string ExtensionText(std::string_view name);

} // namespace torvane::report
