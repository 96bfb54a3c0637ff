// Running the independent programs the tests compare with: a shell command
// or one of the python3 peer scripts (Debian's python3, PEER_PYTHON), its
// standard output and standard error collected apart.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "TestFiles.h"

namespace testsupport {

// A text as one word of a shell command.
inline std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

struct TCommandResult {
    int Status = -1;  // exit status, -1 when the command did not run or end normally
    std::string Out;
    std::string Err;
};

// Runs a shell command, its standard error collected apart.
inline TCommandResult RunCommand(const std::string& command) {
    const std::string errFile = TempPath("stderr.txt");
    TCommandResult result;
    FILE* pipe = ::popen((command + " 2>" + ShellWord(errFile)).c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr) return result;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    std::ifstream err(errFile, std::ios::binary);
    result.Err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove(errFile, ignored);
    return result;
}

// Runs a python3 script of the source tree ("tests/ole2/olefile_peer.py")
// with the arguments given, each passed as one word.
inline TCommandResult RunPeerScript(const std::string& script, std::initializer_list<std::string> args) {
    std::string command = std::string(PEER_PYTHON) + " " + ShellWord(SourcePath(script));
    for (const std::string& arg : args) command += " " + ShellWord(arg);
    return RunCommand(command);
}

}  // namespace testsupport
