// SPDX-License-Identifier: MIT
// Temporary files and folders that an interruption must not leave behind.
// SIGINT, SIGTERM and SIGHUP remove every path registered here before the
// process ends. A signal handler may only make async-signal-safe calls, so the
// paths live in a fixed table of fixed-size slots: the one piece of
// process-wide state of the library, since a signal reaches the process and
// not the object that made the file.
#pragma once

#include <string_view>

namespace torvane {

// Keeps one temporary path registered for as long as it lives. It removes
// nothing itself: the owner of the file removes or renames it as usual, and
// the guard only tells the interrupt cleanup what to remove meanwhile. When
// the table is full or the path too long the path is simply not registered.
class TemporaryPathGuard {
public:
    enum class Kind { File, Folder }; // a folder is removed with the files in it

    TemporaryPathGuard() = default;
    TemporaryPathGuard(std::string_view path, Kind kind);
    ~TemporaryPathGuard() { release(); }
    TemporaryPathGuard(TemporaryPathGuard&& other) noexcept : slot_(other.slot_) {
        other.slot_ = -1;
    }
    TemporaryPathGuard& operator=(TemporaryPathGuard&& other) noexcept;
    TemporaryPathGuard(const TemporaryPathGuard&) = delete;
    TemporaryPathGuard& operator=(const TemporaryPathGuard&) = delete;

    // Stops the registration (the path was renamed into place or removed).
    void release();

private:
    int slot_ = -1;
};

// Held by a thread while it creates a file or folder under a registered
// path. Several threads may convert at once, and a signal's handler runs on
// one of them while the others go on: the handler lets no creation begin
// after it started and waits (briefly) for those begun before, so that the
// cleanup sees every file that will ever exist. A thread that would begin
// one after the handler started waits here until the process ends.
class CreatingTemporary {
public:
    CreatingTemporary();
    ~CreatingTemporary();
    CreatingTemporary(const CreatingTemporary&) = delete;
    CreatingTemporary& operator=(const CreatingTemporary&) = delete;
};

// Keeps SIGINT, SIGTERM and SIGHUP from the calling thread, for the worker
// threads of a run: the signal then reaches a thread that creates nothing
// at that moment, and its handler's wait for the creations in progress
// never waits for itself.
void BlockInterruptsInThisThread();

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every
// registered path, write `message` to standard error and end the process by
// the same signal, so that its parent sees how it ended. `message` must stay
// valid for the life of the process.
void InstallInterruptCleanup(const char* message);

} // namespace torvane
