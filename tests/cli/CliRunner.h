// Runs torvane-cli as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace torvane::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
};

CliResult RunCli(const std::vector<std::string>& args);

} // namespace torvane::testing
