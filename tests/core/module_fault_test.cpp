// SPDX-License-Identifier: MIT
// What a module's function throws reaches the program as the same kind of
// error, through a value rather than by unwinding.
#include "files/ModuleFault.h"

#include <gtest/gtest.h>

#include <functional>

using namespace torvane;

namespace {

// Throws in a module's place, then again on the program's side.
int CallAcross(const std::function<int()>& work) {
    ModuleFault fault;
    const int result = CatchForProgram<int>(fault, work);
    ThrowModuleFault(fault);
    return result;
}

} // namespace

TEST(ModuleFault, ResultPassesWhenNothingIsThrown) {
    EXPECT_EQ(CallAcross([] { return 7; }), 7);
}

TEST(ModuleFault, OutOfMemoryStaysOutOfMemory) {
    EXPECT_THROW(CallAcross([]() -> int { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(ModuleFault, ErrorsKeepTheirText) {
    struct Case {
        const char* what;
        std::function<int()> work;
        std::string expected;
    };
    const Case cases[] = {
        {"standard error", []() -> int { throw std::invalid_argument("bad depth"); }, "bad depth"},
        {"anything else", []() -> int { throw 42; }, "unknown error"},
    };
    for (const Case& c : cases) {
        try {
            CallAcross(c.work);
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.expected) << c.what;
        }
    }
}
