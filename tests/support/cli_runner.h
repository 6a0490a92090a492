// Runs quillorn-cli as a child process, as a user would from a shell.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quillorn::test {

struct CliResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    long maxRssKiB = 0;  // the most memory the run held
};

// Starts cli in dir with args, its standard output and error going to the
// files .stdout and .stderr there; fileSizeLimit > 0 caps the files it may
// write. A run that would wait forever is ended by an alarm after a minute
// (status 142).
inline pid_t startCli(const char* cli, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    const std::filesystem::path outPath = dir / ".stdout", errPath = dir / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        alarm(60);
        std::vector<char*> argv{const_cast<char*>(cli)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(cli, argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the run that startCli started in dir, and gives what it did.
inline CliResult finishCli(pid_t pid, const std::filesystem::path& dir) {
    const std::filesystem::path outPath = dir / ".stdout", errPath = dir / ".stderr";
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    CliResult r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(outPath),
                readFile(errPath), usage.ru_maxrss};
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

// Runs cli in dir with args to its end (see startCli).
inline CliResult runCli(const char* cli, const std::filesystem::path& dir,
                        const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return finishCli(startCli(cli, dir, args, fileSizeLimit), dir);
}

}  // namespace quillorn::test
