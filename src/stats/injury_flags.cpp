/*
 * Walks the flag bytes two bits a player, highest pair first, filling the statuses and the joined
 * list in one pass.
 */
#include "stats/injury_flags.h"

namespace quillorn {

TeamInjuries decodeInjuryFlags(ByteReader flags) {
    TeamInjuries result;
    result.statuses.fill(PlayerStatus::Ok);
    result.injuryList.reserve(injuryListCapacity);
    std::size_t player = 0;
    for (int byte = 0; byte < injuryFlagsSize; ++byte) {
        const int bits = flags.readByte();
        for (const int mask : {0xC0, 0x30, 0x0C, 0x03}) {
            // Both bits must be set: 0xC4 marks the byte's first player, but not its third, whose
            // pair is 01.
            if ((bits & mask) == mask) {
                result.statuses[player] = PlayerStatus::Injured;
                result.injuryList.append(offensiveLabels[player]).push_back('/');
            }
            ++player;
        }
    }
    if (result.injuryList.empty()) {
        result.injuryList = "NONE";
    } else {
        result.injuryList.pop_back();
    }
    return result;
}

}  // namespace quillorn
