// SPDX-License-Identifier: MIT
// Replacing a small file in one step, so that a reader sees either the old
// contents or the new ones, never a half-written file.
#pragma once

#include <filesystem>
#include <string_view>

namespace torvane {

// Writes `bytes` to a temporary file beside `file` and renames it over `file`,
// creating the missing folders first. On any failure the temporary file is
// removed, `file` is left as it was, and the result is false. Never throws.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) noexcept;

} // namespace torvane
