// The golden save states of tests/golden/: each synthetic state, made by the
// generator, with the profile of the emulator whose file it is; beside it in
// its folder, full/ and partial/ hold the exact files it must give.
#pragma once

#include <ostream>

#include "input/source_profile.h"

namespace quillorn::test {

struct GoldenState {
    const char* name;  // its folder in tests/golden/
    const char* file;
    SourceProfile profile;
};

inline constexpr GoldenState goldenStates[] = {
    {"nesticle", "week03.sta", nesticleProfile},
    {"nestopia", "week12.nst", nestopiaProfile},
    {"virtuanes", "game07.st0", virtuanesProfile},
    {"virtuanes-17252", "game09.st1", virtuanesProfile},  // a cartridge without battery
    {"truncated", "week05.nst", nestopiaProfile},         // ends inside team 2's statistics
};

inline void PrintTo(const GoldenState& state, std::ostream* os) {
    *os << state.name;
}

}  // namespace quillorn::test
