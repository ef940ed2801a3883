// SPDX-License-Identifier: MIT
#include "files/SharedModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <mutex>

namespace torvane {

std::string ModuleFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // For /usr/bin/program this gives /usr/libexec/torvane: the two parent_path() steps drop the
    // name and its folder.
    return (program.parent_path().parent_path() / "libexec" / "torvane").string();
}

Result<void*> LoadModuleEntryPoint(std::string_view fileName, const char* entryPoint) {
    const auto loaderSays = [](std::string words) {
        return Fail({messages::MessageId::LibraryText, {std::move(words)}});
    };
    // One lock guards the cache, so two threads asking for the same module open it once.
    static std::mutex guard;
    static std::map<std::string, void*, std::less<>> opened; // never closed
    std::lock_guard lock(guard);
    auto found = opened.find(fileName);
    if (found == opened.end()) {
        const std::string path = ModuleFolder() + "/" + std::string(fileName);
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = ::dlerror();
            // dlerror() is read right after the failed dlopen; when it gives nothing, the path
            // tried is named instead.
            return loaderSays(reason != nullptr ? reason : "cannot load " + path);
        }
        found = opened.emplace(std::string(fileName), handle).first;
    }
    void* symbol = ::dlsym(found->second, entryPoint);
    if (symbol == nullptr)
        return loaderSays(std::string(fileName) + " has no " + entryPoint);
    return symbol;
}

} // namespace torvane
