// SPDX-License-Identifier: MIT
#include "files/TemporaryPath.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace torvane {
namespace {

constexpr int kNameAttempts = 32;
constexpr std::string_view kPrefix = ".torvane-";
constexpr size_t kRandomLength = 6;

// Takes the lock that tells other runs this temporary is in use; where the
// file system cannot lock, nothing is taken and the age of an entry decides.
void LockAsOwner(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

// Registers a fresh name, then makes the file or folder with `make`, which
// fails with EEXIST when the name is taken.
template <class Make>
bool CreateUnder(const std::filesystem::path& folder, TemporaryPath& created,
                 TemporaryPathGuard::Kind kind, Make&& make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = FreshTemporaryName(folder);
        TemporaryPathGuard guard(name, kind);
        const CreatingTemporary creating;
        if (make(name)) {
            created.path = std::move(name);
            created.guard = std::move(guard);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

std::string FreshTemporaryName(const std::filesystem::path& folder) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One system call per name: std::random_device probes the processor on
    // every construction, which a virtual machine answers slowly, and a
    // conversion makes a few names per drawing. It stays for a system
    // without getentropy.
    std::array<unsigned char, kRandomLength> random{};
    if (::getentropy(random.data(), random.size()) != 0) {
        std::random_device device;
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(device());
    }
    std::string name =
        (folder.empty() ? std::string() : folder.string() + "/") + std::string(kPrefix);
    for (unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kPrefix.size() + kRandomLength || !name.starts_with(kPrefix))
        return false;
    return std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

Result<TemporaryFile> CreateTemporaryFile(const std::filesystem::path& folder) {
    TemporaryFile created;
    FileDescriptor& fd = created.descriptor;
    if (!CreateUnder(folder, created.path, TemporaryPathGuard::Kind::File,
                     [&fd](const std::string& name) {
                         fd = FileDescriptor(
                             ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
                         return fd.valid();
                     }))
        return Fail(messages::SystemError(errno));
    LockAsOwner(fd.get());
    return created;
}

Result<TemporaryPath> CreateTemporaryFolder(const std::filesystem::path& folder) {
    TemporaryPath created;
    if (!CreateUnder(folder, created, TemporaryPathGuard::Kind::Folder,
                     [](const std::string& name) { return ::mkdir(name.c_str(), 0700) == 0; }))
        return Fail(messages::SystemError(errno));
    created.ownerLock =
        FileDescriptor(::open(created.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (created.ownerLock.valid())
        LockAsOwner(created.ownerLock.get());
    return created;
}

} // namespace torvane
