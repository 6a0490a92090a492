// The core alone: one save state held in memory, extracted into both files'
// bytes in memory, for each emulator's profile.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "input/save_state_reader.h"
#include "input/source_profile.h"
#include "run/run_extraction.h"

namespace {

// A save state of a typical size for its emulator: random bytes everywhere,
// with two readable team names where the profile looks for them.
std::vector<std::uint8_t> syntheticState(quillorn::SourceProfile profile, std::size_t size) {
    profile = quillorn::applySizeOverride(profile, static_cast<std::int64_t>(size));
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 rng(7);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng() % 40);
    const auto put = [&](std::int64_t at, std::string_view name) {
        for (std::size_t i = 0; i < name.size(); ++i)
            bytes[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(name[i]);
        bytes[static_cast<std::size_t>(at) + name.size()] = 0;
    };
    put(profile.teamNamesOffset, "NYG");
    put(profile.teamNamesOffset + quillorn::secondTeamNameDistance, "DAL");
    return bytes;
}

void extractInMemory(benchmark::State& state, quillorn::SourceProfile profile, std::size_t size) {
    const std::vector<std::uint8_t> bytes = syntheticState(profile, size);
    std::size_t produced = 0;
    for (auto _ : state) {
        quillorn::SaveStateReader reader(bytes);
        quillorn::ExtractedFiles files =
            quillorn::extractToMemory(reader, "/saves/week12.st0", profile);
        produced += files.player.size() + files.team.size();
        benchmark::DoNotOptimize(files);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(produced));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(extractInMemory, nesticle, quillorn::nesticleProfile, 26900);
BENCHMARK_CAPTURE(extractInMemory, nestopia, quillorn::nestopiaProfile, 13600);
BENCHMARK_CAPTURE(extractInMemory, virtuanes, quillorn::virtuanesProfile, 25444);
BENCHMARK_CAPTURE(extractInMemory, virtuanes_no_battery, quillorn::virtuanesProfile,
                  quillorn::virtuanesNoBatterySize);

}  // namespace

BENCHMARK_MAIN();
