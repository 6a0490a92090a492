// The core alone: one save state held in memory, opened under a choice and
// extracted into both files' bytes in memory: the fixed-offset profiles over
// synthetic states, and the walked formats over the real states of the tests.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extraction.h"
#include "input/save_state.h"
#include "input/source_profile.h"
#include "season/season_core.h"

namespace {

using quillorn::SourceChoice;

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
    put(profile.offsets.teamNamesOffset, "NYG");
    put(profile.offsets.teamNamesOffset + quillorn::secondTeamNameDistance, "DAL");
    return bytes;
}

std::vector<std::uint8_t> realState(const char* name) {
    std::ifstream in(std::string(QUILLORN_STATES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void extract(benchmark::State& state, const std::vector<std::uint8_t>& bytes,
             const SourceChoice& choice) {
    std::size_t produced = 0;
    for (auto _ : state) {
        const quillorn::Result<quillorn::SaveState> source = quillorn::openSaveState(bytes, choice);
        if (!source) {
            state.SkipWithError(source.failure().reason.c_str());
            return;
        }
        const quillorn::Game game = quillorn::readGame(*source, "/saves/week12.st0");
        quillorn::GameFiles files =
            quillorn::renderFiles(*source, game, quillorn::PlayerFile::Written);
        const std::string& player = files.player();
        const std::string& team = files.team();
        const std::vector<std::string> warnings = quillorn::dataWarnings(*source, game);
        produced += player.size() + team.size();
        benchmark::DoNotOptimize(team);
        benchmark::DoNotOptimize(warnings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(produced));
    state.SetItemsProcessed(state.iterations());
}

void fixedOffsets(benchmark::State& state, quillorn::SourceProfile profile, std::size_t size) {
    extract(state, syntheticState(profile, size), quillorn::profileChoice(profile));
}

// The same file at offsets of the user's own: never walked, for what the
// test for a signature costs a button.
void ownOffsets(benchmark::State& state, quillorn::SourceProfile profile, std::size_t size) {
    extract(state, syntheticState(profile, size), quillorn::offsetsChoice(profile.offsets));
}

void walked(benchmark::State& state, const char* file, SourceChoice choice) {
    extract(state, realState(file), choice);
}

// What the page does with each save state, natively: the state counted into
// one season book as it is read (a season of copies of it), its two files
// rendered once for the book and for the player; for bench/web_bench.py to
// set the page's figure beside.
void counted(benchmark::State& state, const char* file) {
    const std::vector<std::uint8_t> bytes = realState(file);
    quillorn::season::SeasonCount count(quillorn::season::BookOptions{});
    std::size_t produced = 0;
    std::uint32_t index = 0;
    const auto show = [&](const quillorn::ReadState&, quillorn::GameFiles& files) {
        produced += files.player().size() + files.team().size();
    };
    for (auto _ : state) count.add(index++, {"week12.st0", std::span(bytes)}, show);
    state.SetBytesProcessed(static_cast<std::int64_t>(produced));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(fixedOffsets, nesticle, quillorn::nesticleProfile, 26900);
BENCHMARK_CAPTURE(fixedOffsets, nestopia, quillorn::nestopiaProfile, 13600);
BENCHMARK_CAPTURE(fixedOffsets, virtuanes, quillorn::virtuanesProfile, 25444);
BENCHMARK_CAPTURE(fixedOffsets, virtuanes_no_battery, quillorn::virtuanesProfile,
                  quillorn::virtuanesNoBatterySize);
BENCHMARK_CAPTURE(ownOffsets, nesticle, quillorn::nesticleProfile, 26900);
BENCHMARK_CAPTURE(walked, nestopia_1_52_auto, "nestopia_game21.nst",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, nestopia_1_52_button, "nestopia_game21.nst",
                  quillorn::profileChoice(quillorn::nestopiaProfile));
BENCHMARK_CAPTURE(walked, fceux_zlib_auto, "fceux-zlib_game14.fc1",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, fceux_raw_auto, "fceux-raw_game15.fc2",
                  quillorn::formatChoice(std::nullopt));
// RetroArch's states of today's cores, RZIP-compressed and raw: the one less
// the other is what unwrapping and inflating them costs.
BENCHMARK_CAPTURE(walked, retroarch_fceumm_rzip, "today/ra-fceumm-rzip.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_fceumm_raw, "today/ra-fceumm-raw.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_mesen_rzip, "today/ra-mesen-rzip.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_mesen_raw, "today/ra-mesen-raw.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_nestopia_rzip, "today/ra-nestopia-rzip.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_nestopia_raw, "today/ra-nestopia-raw.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_quicknes_rzip, "today/ra-quicknes-rzip.state.auto",
                  quillorn::formatChoice(std::nullopt));
BENCHMARK_CAPTURE(walked, retroarch_quicknes_raw, "today/ra-quicknes-raw.state.auto",
                  quillorn::formatChoice(std::nullopt));

BENCHMARK_CAPTURE(counted, nestopia_1_52_auto, "nestopia_game21.nst");
BENCHMARK_CAPTURE(counted, fceux_zlib_auto, "fceux-zlib_game14.fc1");
BENCHMARK_CAPTURE(counted, fceux_raw_auto, "fceux-raw_game15.fc2");
BENCHMARK_CAPTURE(counted, retroarch_fceumm_rzip_auto, "today/ra-fceumm-rzip.state.auto");
BENCHMARK_CAPTURE(counted, retroarch_nestopia_rzip_auto, "today/ra-nestopia-rzip.state.auto");
BENCHMARK_CAPTURE(counted, retroarch_mesen_rzip_auto, "today/ra-mesen-rzip.state.auto");
BENCHMARK_CAPTURE(counted, retroarch_quicknes_rzip_auto, "today/ra-quicknes-rzip.state.auto");
BENCHMARK_CAPTURE(counted, retroarch_fceumm_raw_auto, "today/ra-fceumm-raw.state.auto");

}  // namespace

BENCHMARK_MAIN();
