/*
 * Frames a usage problem with the program's prefix and a pointer to --help, adding a line end only
 * where the problem lacks one.
 */
#include "app/cli/cli_messages.h"

namespace quillorn::cli {

std::string usageMessage(std::string_view problem) {
    std::string message(messagePrefix);
    message += problem;
    if (!message.ends_with('\n')) message += '\n';
    return message + "Run with --help for more information.\n";
}

}  // namespace quillorn::cli
