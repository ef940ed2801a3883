// SPDX-License-Identifier: MIT
// A shared module of the project loaded at run time: libraries that only some
// work needs (the image library, the SVG rasteriser) stay out of every start.
#pragma once

#include "messages/Result.h"

#include <string>
#include <string_view>

namespace torvane {

// The folder beside the running program's own where modules are looked for:
// <program folder>/../libexec/torvane, which is the build tree's
// libexec/torvane and the installed /usr/libexec/torvane alike. They are the
// programs' private parts, not libraries for the loader's search path.
std::string ModuleFolder();

// Opens the module `fileName` in ModuleFolder() once per process and returns
// its symbol `entryPoint`, or the loader's words when either is missing. The
// module stays loaded until the process ends.
Result<void*> LoadModuleEntryPoint(std::string_view fileName, const char* entryPoint);

} // namespace torvane
