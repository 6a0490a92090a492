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

// How a run is started, beyond its arguments.
struct RunOptions {
    rlim_t fileSizeLimit = 0;       // > 0: caps the files it may write
    std::string refuse{};           // calls refused, as refusing_calls.c lists them
    std::string readErrorSuffix{};  // reads of a file whose path ends so fail with EIO
};

// Starts cli in dir with args, its standard output and error going to the
// files .stdout and .stderr there, as options say. A run that would wait
// forever is ended by an alarm after a minute (status 142).
inline pid_t startCli(const char* cli, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, const RunOptions& options) {
    const std::filesystem::path outPath = dir / ".stdout", errPath = dir / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (options.fileSizeLimit > 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
#ifdef QUILLORN_REFUSING_CALLS
        if (!options.refuse.empty() || !options.readErrorSuffix.empty()) {
            setenv("LD_PRELOAD", QUILLORN_REFUSING_CALLS, 1);
            setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
            setenv("QUILLORN_REFUSE", options.refuse.c_str(), 1);
            setenv("QUILLORN_EIO_SUFFIX", options.readErrorSuffix.c_str(), 1);
        }
#endif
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

inline pid_t startCli(const char* cli, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return startCli(cli, dir, args, RunOptions{fileSizeLimit});
}

// Runs cli in dir with args to its end (see startCli).
inline CliResult runCli(const char* cli, const std::filesystem::path& dir,
                        const std::vector<std::string>& args, const RunOptions& options) {
    return finishCli(startCli(cli, dir, args, options), dir);
}

inline CliResult runCli(const char* cli, const std::filesystem::path& dir,
                        const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return runCli(cli, dir, args, RunOptions{fileSizeLimit});
}

}  // namespace quillorn::test
