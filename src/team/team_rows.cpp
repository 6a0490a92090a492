#include "team/team_rows.h"

namespace quillorn {

void writeTeamRows(SaveStateReader& reader, ByteSink& out, std::int64_t scoreOffset,
                   std::int64_t extraOffset, const TeamRowInputs& in) {
    // periods[t][0..3], then total[t] at [t][4]
    std::array<std::array<int, 5>, 2> score{};
    reader.seek(scoreOffset);
    for (auto& team : score) {
        for (int& byte : team) byte = reader.readByte();
    }
    std::array<int, 2> extra{};
    reader.seek(extraOffset);
    for (int& byte : extra) byte = reader.readByte();

    for (std::size_t t = 0; t < 2; ++t) {
        const std::size_t o = 1 - t;
        const ResultFlags flags = resultFlags(score[t][4], score[o][4]);
        LineBuilder line;
        line.text(in.abbreviations[t]).text(",").col(in.gameNumber);
        line.col(in.totals[t].col18Total).col(in.totals[t].col7Total);
        line.col(in.totals[o].col18Total).col(in.totals[o].col7Total);
        line.col(extra[t]).col(extra[o]);
        for (std::size_t p = 0; p < 4; ++p) line.hex(score[t][p]).text(",");
        for (std::size_t p = 0; p < 4; ++p) line.hex(score[o][p]).text(",");
        line.hex(score[t][4]).text(",").hex(score[o][4]).text(",");
        line.dec(flags.teamWin)
            .text(",")
            .dec(flags.teamLoss)
            .text(",")
            .dec(flags.gameTie)
            .text(",");
        line.text(in.abbreviations[o]).text(",").text(in.injuryLists[t]);
        if (t == 0) line.text("\r\n");
        line.writeTo(out);
    }
}

}  // namespace quillorn
