#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "app/cli/cli_messages.h"
#include "app/cli/cli_options.h"
#include "app/cli/extract_command.h"
#include "app/cli/interruption.h"
#include "app/cli/season_command.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past a file-size limit a write should fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A listing read by a pipe that closes (| head -1) fails with EPIPE, told
    // once at the end, rather than killing the run before its files are written.
    std::signal(SIGPIPE, SIG_IGN);
    // A standard descriptor that was closed is held by /dev/null, read-only:
    // no file of the run takes its number, and what is written there fails.
    // (A list read from a closed standard input is told as such.)
    const bool inputClosed = ::fcntl(STDIN_FILENO, F_GETFD) < 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDONLY) != fd) return 1;
    }
    quillorn::cli::noteInterruptions();
    std::ios::sync_with_stdio(false);
    // Each message goes out whole in one write, flushed by the std::endl that
    // ends it, rather than one write for each piece: a batch that refuses
    // many save states spends its time on little else.
    std::cerr.unsetf(std::ios_base::unitbuf);
    quillorn::cli::StandardOutput out;
    quillorn::cli::ParsedCommandLine parsed = quillorn::cli::parseCommandLine(argc, argv);
    quillorn::cli::readFilesFrom(parsed, inputClosed ? -1 : STDIN_FILENO);
    if (const int signal = quillorn::cli::interruptingSignal())
        return quillorn::cli::interruptedStatus(signal);
    if (parsed.exitCode && *parsed.exitCode != 0) {
        std::cerr << parsed.message << std::flush;
        return *parsed.exitCode;
    }
    if (parsed.exitCode) {  // --help, --version and the like
        if (out.write(parsed.message)) return 0;
        std::cerr << quillorn::cli::messagePrefix << "standard output: " << out.failure()
                  << std::endl;
        return 1;
    }
    // The paths of written files are listed many to a write; every message
    // sends out those listed before it first.
    quillorn::cli::MessagesAfterListing afterListing(out, *std::cerr.rdbuf());
    std::ostream err(&afterListing);
    const int status = parsed.subcommand == quillorn::cli::Subcommand::Season
                           ? quillorn::cli::runSeason(parsed.season, out, err)
                           : quillorn::cli::runExtract(parsed.options, out, err);
    out.flush();
    if (const int signal = quillorn::cli::interruptingSignal())
        return quillorn::cli::interruptedStatus(signal);
    return status;
}
