// The words of quillorn-cli's usage errors: a mistyped or shortened command
// or option with the name it stands for, an option given before its command,
// and options that exclude each other by their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace quillorn::cli {

// "a, b or c"; with "and", "a, b and c".
std::string oneOf(const std::vector<std::string>& names, std::string_view last = "or");

// "; did you mean NAME?" for the known name that word most likely stands
// for, or "" when none is near enough.
std::string didYouMean(std::string_view word, const std::vector<std::string>& known);

// The command of the command line: the first argument that names one.
const CLI::App* givenCommand(const CLI::App& app, int argc, const char* const* argv);

// A usage error worded for whoever typed it, or empty to keep the parser's own.
std::string plainUsageError(const CLI::ParseError& error, const CLI::App& app, int argc,
                            const char* const* argv);

}  // namespace quillorn::cli
