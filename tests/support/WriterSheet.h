// SPDX-License-Identifier: MIT
// An SVG sheet written by the renderer's SVG writer that uses every call of
// the writer and every attribute it may leave out, with texts that the IPA
// fonts hold.
#pragma once

#include <string>

namespace torvane::testing {

std::string EverythingTheWriterWrites();

} // namespace torvane::testing
