// SPDX-License-Identifier: MIT
// What a module's function threw, carried to the program as a value. The
// command line has the C++ runtime linked in, while the modules use the
// system's shared one that their libraries need: an exception must never
// unwind from one runtime into the other (the program would abort), so each
// function a module offers catches what it throws, and the program's side
// throws it again as the same kind of error.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace torvane {

struct ModuleFault {
    enum class Kind { None, OutOfMemory, Error };
    Kind kind = Kind::None;
    std::string what; // the error's what(), for Kind::Error
};

// The module's side: the result of `work()`, or `Result{}` with `fault` set
// when it threw.
template <class Result, class Work>
Result CatchForProgram(ModuleFault& fault, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        fault.kind = ModuleFault::Kind::OutOfMemory;
    } catch (const std::exception& e) {
        fault.kind = ModuleFault::Kind::Error;
        try {
            fault.what = e.what();
        } catch (...) {
            fault.kind = ModuleFault::Kind::OutOfMemory;
        }
    } catch (...) {
        fault.kind = ModuleFault::Kind::Error;
        fault.what = "unknown error";
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

// The program's side, after the call: throws what the module's function threw.
inline void ThrowModuleFault(const ModuleFault& fault) {
    switch (fault.kind) {
    case ModuleFault::Kind::None:
        return;
    case ModuleFault::Kind::OutOfMemory:
        throw std::bad_alloc();
    case ModuleFault::Kind::Error:
        throw std::runtime_error(fault.what);
    }
}

} // namespace torvane
