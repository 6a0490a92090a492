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
    const SourceProfile& p = o.profile;
    // Offsets of the user's own are never of the kind with the size override.
    require(isBuiltIn(p) || (p.kind == SourceKind::Nesticle && p.teamNamesOffset >= 0 &&
                             p.playerBlockOffset >= 0 && p.scoreOffset >= 0 && p.extraOffset >= 0));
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
