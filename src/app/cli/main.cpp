#include <csignal>
#include <iostream>

#include "app/cli/cli_options.h"
#include "app/cli/extract_command.h"
#include "app/cli/interruption.h"
#include "app/cli/season_command.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past a file-size limit a write should fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    quillorn::cli::noteInterruptions();
    std::ios::sync_with_stdio(false);
    // Each message goes out whole in one write, flushed by the std::endl that
    // ends it, rather than one write for each piece: a batch that refuses
    // many save states spends its time on little else.
    std::cerr.unsetf(std::ios_base::unitbuf);
    const quillorn::cli::ParsedCommandLine parsed = quillorn::cli::parseCommandLine(argc, argv);
    if (parsed.exitCode) {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return *parsed.exitCode;
    }
    quillorn::cli::StandardOutput out;
    const int status = parsed.command == quillorn::cli::Command::Season
                           ? quillorn::cli::runSeason(parsed.season, out, std::cerr)
                           : quillorn::cli::runExtract(parsed.options, out, std::cerr);
    if (const int signal = quillorn::cli::interruptingSignal())
        return quillorn::cli::interruptedStatus(signal);
    return status;
}
