// Any command line through the option parser: input bytes split on NUL into
// the arguments after the program name, each command's options checked as
// its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli_options.h"
#include "fuzz_input.h"

namespace quillorn::fuzz {
namespace {

bool isBuiltIn(const SourceProfile& p) {
    for (const SourceProfile& full : {nesticleProfile, nestopiaProfile, virtuanesProfile}) {
        if (p == full || p == partialProfile(full)) return true;
    }
    return false;
}

// A reading choice that the options can give.
void checkChoice(const SourceChoice& c) {
    switch (c.way) {
        case SourceWay::Profile:
            // Only the three emulators' profiles, with or without team names.
            require(isBuiltIn(c.profile));
            break;
        case SourceWay::Offsets:
            require(c.offsets.teamNamesOffset >= 0 && c.offsets.playerBlockOffset >= 0 &&
                    c.offsets.scoreOffset >= 0 && c.offsets.extraOffset >= 0);
            break;
        case SourceWay::Format:
            // The walked layout, with or without its names.
            require(c.offsets == formats::imageLayoutOffsets ||
                    c.offsets == withoutTeamNames(formats::imageLayoutOffsets));
            break;
    }
}

// The paths of a command: given, unless a --files-from list (not read here)
// brings them.
void checkPaths(const std::vector<std::string_view>& paths, const cli::PathList& listed) {
    require(listed.file || !paths.empty());
    require(!listed.text);
}

void checkExtract(const cli::ExtractOptions& o) {
    checkPaths(o.saveStates, o.listed);
    require(!(o.noPlayer && o.noTeam));
    require(!(o.playerFile && o.noPlayer) && !(o.teamFile && o.noTeam));
    const bool single = o.listed.file || o.saveStates.size() == 1;
    require(!((o.playerFile || o.teamFile || o.game) && !single));
    require(!(o.combined && (o.playerFile || o.teamFile)));
    require(!o.game || (o.game->gameNumber >= 0 && o.game->gameNumber <= 99));
    checkChoice(o.choice);
}

void checkSeason(const cli::SeasonOptions& o) {
    checkPaths(o.inputs, o.listed);
    checkChoice(o.choice);
}

}  // namespace
}  // namespace quillorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn;
    std::vector<std::string> args{"quillorn-cli"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) args.push_back(std::move(current));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    const cli::ParsedCommandLine parsed =
        cli::parseCommandLine(static_cast<int>(args.size()), argv.data());
    if (parsed.exitCode) {
        fuzz::require(*parsed.exitCode == 0 || *parsed.exitCode == 2);
        fuzz::require(!parsed.message.empty());
    } else {
        switch (parsed.subcommand) {
            case cli::Subcommand::Extract:
                fuzz::checkExtract(parsed.options);
                break;
            case cli::Subcommand::Season:
                fuzz::checkSeason(parsed.season);
                break;
        }
    }
    return 0;
}
