// SPDX-License-Identifier: MIT
#include "settings/Settings.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace torvane {
namespace {

// Gives an empty string when the lookup fails, finds no entry or the entry has no folder;
// HomeFolder then falls back to "/".
std::string HomeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    return found->pw_dir;
}

} // namespace

std::string HomeFolder() {
    const char* env = std::getenv("HOME");
    // An empty $HOME counts as unset; "/home/a" becomes "/home/a/", while "/" stays as it is.
    std::string home = env && *env ? std::string(env) : HomeFromPasswordDatabase();
    if (home.empty()) {
        return "/";
    }
    if (home.back() != '/') {
        home += '/';
    }
    return home;
}

} // namespace torvane
