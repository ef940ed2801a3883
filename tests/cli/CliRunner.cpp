#include "CliRunner.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace torvane::testing {
namespace {

std::string ShellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args) {
    std::string command = ShellQuote(TORVANE_CLI_PATH);
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    command += " 2>/dev/null";

    CliResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace torvane::testing
