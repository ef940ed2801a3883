// SPDX-License-Identifier: MIT
// Temporary files and folders that a run left behind when it was killed or
// the power failed: a run's own are locked while they exist, so one found
// unlocked, and old enough that its owner has had time to lock it, belongs
// to nobody and is removed.
#pragma once

#include <chrono>
#include <filesystem>

namespace torvane {

// Entries younger than this are left alone: their creator may not have
// locked them yet.
inline constexpr std::chrono::seconds kAbandonedAfter{60};

// Removes the temporaries ("FOLDER/.torvane-XXXXXX", files and folders with
// what they hold) that no live run holds, directly inside `folder`. Returns
// how many were removed; a folder that cannot be read removes none.
int RemoveAbandonedTemporaries(const std::filesystem::path& folder,
                               std::chrono::seconds minimumAge = kAbandonedAfter);

} // namespace torvane
