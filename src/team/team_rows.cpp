/*
 * Turns the score bytes and extra bytes of one save state, with names, totals and injury lists
 * handed in by the caller, into two CSV rows that mirror each other. writeTeamRows first reads the
 * bytes of both teams, since each row also shows the opponent's. It then walks teamRowColumns once
 * per team, and writeColumn picks each value by the indexes own and opp. Swapping those two
 * indexes is the whole difference between the rows' values, so a column needs no case for team 1
 * or team 2.
 */
#include "team/team_rows.h"

#include "output/csv_row.h"

namespace quillorn {
namespace {

// What each of the 23 columns of a team row holds, column 1 first. "Own" is
// the row's team, "opp" the other; totals come from the player file, score
// bytes (written in hexadecimal) and extra bytes from the save state.
enum class TeamColumn {
    // The four period enumerators of each side must stay next to each other and in order, because
    // writeColumn subtracts the first from the column to get an array index.
    OwnName,
    GameNumber,
    OwnCol18Total,
    OwnCol7Total,
    OppCol18Total,
    OppCol7Total,
    OwnExtra,
    OppExtra,
    OwnPeriod1,
    OwnPeriod2,
    OwnPeriod3,
    OwnPeriod4,
    OppPeriod1,
    OppPeriod2,
    OppPeriod3,
    OppPeriod4,
    OwnTotalScore,
    OppTotalScore,
    TeamWin,
    TeamLoss,
    GameTie,
    OppName,
    OwnInjuryList,
};

// This list decides the order in the file; the enum's order does not. A list with too few entries
// still compiles: the rest would be zero, which is OwnName, so a column taken out needs the array
// size lowered as well.
constexpr std::array<TeamColumn, 23> teamRowColumns = {
    TeamColumn::OwnName,        // 1
    TeamColumn::GameNumber,     // 2
    TeamColumn::OwnCol18Total,  // 3
    TeamColumn::OwnCol7Total,   // 4
    TeamColumn::OppCol18Total,  // 5
    TeamColumn::OppCol7Total,   // 6
    TeamColumn::OwnExtra,       // 7
    TeamColumn::OppExtra,       // 8
    TeamColumn::OwnPeriod1,     // 9
    TeamColumn::OwnPeriod2,     // 10
    TeamColumn::OwnPeriod3,     // 11
    TeamColumn::OwnPeriod4,     // 12
    TeamColumn::OppPeriod1,     // 13
    TeamColumn::OppPeriod2,     // 14
    TeamColumn::OppPeriod3,     // 15
    TeamColumn::OppPeriod4,     // 16
    TeamColumn::OwnTotalScore,  // 17
    TeamColumn::OppTotalScore,  // 18
    TeamColumn::TeamWin,        // 19
    TeamColumn::TeamLoss,       // 20
    TeamColumn::GameTie,        // 21
    TeamColumn::OppName,        // 22
    TeamColumn::OwnInjuryList,  // 23
};

// The bytes of one team as read: its four period scores, its total score, its extra byte.
struct TeamBytes {
    std::array<int, 4> periods{};
    int total = 0;
    int extra = 0;
};

// own and opp are the indexes 0 and 1 in either order, and they index the arrays of in as well as
// bytes. The separator is the caller's work, so each case adds one value.
void writeColumn(CsvLine& line, TeamColumn column, std::size_t own, std::size_t opp,
                 const TeamRowInputs& in, const std::array<TeamBytes, 2>& bytes,
                 const ResultFlags& flags) {
    switch (column) {
        case TeamColumn::OwnName:
            line.text(in.abbreviations[own]);
            break;
        case TeamColumn::GameNumber:
            line.number(in.gameNumber);
            break;
        case TeamColumn::OwnCol18Total:
            line.number(in.totals[own].col18Total);
            break;
        case TeamColumn::OwnCol7Total:
            line.number(in.totals[own].col7Total);
            break;
        case TeamColumn::OppCol18Total:
            line.number(in.totals[opp].col18Total);
            break;
        case TeamColumn::OppCol7Total:
            line.number(in.totals[opp].col7Total);
            break;
        case TeamColumn::OwnExtra:
            line.number(bytes[own].extra);
            break;
        case TeamColumn::OppExtra:
            line.number(bytes[opp].extra);
            break;
        case TeamColumn::OwnPeriod1:
        case TeamColumn::OwnPeriod2:
        case TeamColumn::OwnPeriod3:
        case TeamColumn::OwnPeriod4:
            // The distance from the first period is the index: OwnPeriod3 is 10 and OwnPeriod1 is
            // 8, which gives periods[2].
            line.hex(bytes[own].periods[static_cast<std::size_t>(column) -
                                        static_cast<std::size_t>(TeamColumn::OwnPeriod1)]);
            break;
        case TeamColumn::OppPeriod1:
        case TeamColumn::OppPeriod2:
        case TeamColumn::OppPeriod3:
        case TeamColumn::OppPeriod4:
            line.hex(bytes[opp].periods[static_cast<std::size_t>(column) -
                                        static_cast<std::size_t>(TeamColumn::OppPeriod1)]);
            break;
        case TeamColumn::OwnTotalScore:
            line.hex(bytes[own].total);
            break;
        case TeamColumn::OppTotalScore:
            line.hex(bytes[opp].total);
            break;
        case TeamColumn::TeamWin:
            line.number(flags.teamWin);
            break;
        case TeamColumn::TeamLoss:
            line.number(flags.teamLoss);
            break;
        case TeamColumn::GameTie:
            line.number(flags.gameTie);
            break;
        case TeamColumn::OppName:
            line.text(in.abbreviations[opp]);
            break;
        case TeamColumn::OwnInjuryList:
            line.text(in.injuryLists[own]);
            break;
    }
}

}  // namespace

void writeTeamRows(std::span<const GameByte> scoreBytes, std::span<const GameByte> extraBytes,
                   std::string& out, const TeamRowInputs& in) {
    // The ten score bytes: team 1's four periods and total, then team 2's.
    std::array<TeamBytes, 2> bytes{};
    // One reader runs through both teams, so the reads must keep the order of the bytes: bytes 0
    // to 3 and 4 for team 1, then 5 to 8 and 9 for team 2.
    ByteReader score(scoreBytes);
    for (TeamBytes& team : bytes) {
        for (int& period : team.periods) period = score.readByte();
        team.total = score.readByte();
    }
    // The two extra bytes: team 1's, then team 2's.
    ByteReader extra(extraBytes);
    for (TeamBytes& team : bytes) team.extra = extra.readByte();

    for (std::size_t own = 0; own < 2; ++own) {
        const std::size_t opp = 1 - own;
        // The flags are worked out afresh for each row from that row's side. Totals of 0x21 and
        // 0x14 give 1,0,0 in the first row and 0,1,0 in the second; equal totals give 0,0,1 in
        // both.
        const ResultFlags flags = resultFlags(bytes[own].total, bytes[opp].total);
        CsvLine line;
        for (std::size_t i = 0; i < teamRowColumns.size(); ++i) {
            // The separator goes before each column but the first, so an empty injury list leaves
            // the row ending in a comma.
            if (i > 0) line.separator();
            writeColumn(line, teamRowColumns[i], own, opp, in, bytes, flags);
        }
        if (own == 0) line.lineEnd();  // the second row, the file's last, has none
        // Rows are added after what out already holds; nothing is cleared.
        line.appendTo(out);
    }
}

}  // namespace quillorn
