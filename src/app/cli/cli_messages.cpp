/*
 * Builds message text only and prints nothing: failureWords adds a hint to a failure's reason, and
 * usageMessage wraps a usage problem.
 */
#include "app/cli/cli_messages.h"

namespace quillorn::cli {

std::string failureWords(const Failure& failure, const SourceChoice& choice) {
    std::string words = failure.reason;
    if (failure.kind == Failure::Kind::NoSignature)
        words += "; choose the emulator with --emulator (Nesticle save states have no signature)";
    if (failure.kind == Failure::Kind::WrongFormat && choice.format)
        words += "; --emulator auto (the default) reads it";
    return words;
}

std::string usageMessage(std::string_view problem) {
    std::string message(messagePrefix);
    message += problem;
    // The problem may already end its line; a second line end would leave a blank line before the
    // pointer to --help.
    if (!message.ends_with('\n')) message += '\n';
    return message + "Run with --help for more information.\n";
}

}  // namespace quillorn::cli
