// Any command line through the option parser: input bytes split on NUL into
// the arguments after the program name.
#include <cstdint>
#include <string>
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

void checkOptions(const cli::ExtractOptions& o) {
    require(!o.saveStates.empty());
    require(!(o.noPlayer && o.noTeam));
    require(!(o.playerFile && o.noPlayer) && !(o.teamFile && o.noTeam));
    require(!((o.playerFile || o.teamFile) && o.saveStates.size() != 1));
    require(!(o.combined && (o.playerFile || o.teamFile)));
    const SourceChoice& c = o.choice;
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
        fuzz::checkOptions(parsed.options);
    }
    return 0;
}
