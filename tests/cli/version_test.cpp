// SPDX-License-Identifier: MIT
// torvane-cli --version: the project's version, whatever else is wrong with the command line.
#include "CliRunner.h"
#include "ProjectVersion.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

TEST(VersionOption, PrintsTheProjectVersionAndExitsWithZero) {
    const std::string expected = "torvane-cli " + std::string(kProjectVersion) + "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"-V"}, {"--version", "convert"}}) {
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << args[0];
        EXPECT_EQ(run.out, expected) << args[0];
    }
}

} // namespace
} // namespace torvane::testing
