#include "stats/player_rows.h"

#include <algorithm>
#include <utility>

#include "input/stat_word.h"
#include "output/csv_row.h"

namespace quillorn {
namespace {

constexpr std::size_t playerColumnCount = 33;

// The 33 columns of each kind of player row, one character per column,
// column 1 first:
//   N  the team's abbreviation followed by the position label ("NYGQB1")
//   G  the game number
//   b  the record's next byte
//   w  the record's next two bytes, as one statistic word (decodeStatWord)
//   s  the defender's byte in the team's side table
//   0  zero
//   O  the team's abbreviation     P  the opponent's     S  the player's status
// The record is read in column order, from the first byte of the player's
// record on.
//
// clang-format off
//                                              column  1        10        20        30 33
//                                                      |        |         |         |  |
constexpr char quarterbackRow[playerColumnCount + 1] = "NGbbbbw000000000bwb00000000000OPS";
constexpr char skillRow[playerColumnCount + 1]       = "NG00000bwbbwbbwbbwb00000000000OPS";
constexpr char defenderRow[playerColumnCount + 1]    = "NG00000000000000000sbbwb000000OPS";
constexpr char kickerRow[playerColumnCount + 1]      = "NG0000000000000000000000bbbb00OPS";
constexpr char punterRow[playerColumnCount + 1]      = "NG00000000000000000000000000bwOPS";
// clang-format on

// The sums the team file takes: the word in column 7 of both quarterbacks'
// rows, and the word in column 18 of the twelve offensive players' rows.
constexpr std::size_t passingColumn = 7;
constexpr std::size_t yardsColumn = 18;

// A row kind's table as a compile-time value, so that its writer is unrolled
// column by column from the table itself.
struct RowColumns {
    char codes[playerColumnCount + 1];
    constexpr RowColumns(const char (&table)[playerColumnCount + 1]) {
        std::copy_n(table, playerColumnCount + 1, codes);
    }
};

// The two words the totals take from a row (0 where the row has none).
struct RowWords {
    int passing = 0;
    int yards = 0;
};

int readWord(ByteReader& reader) {
    const int lo = reader.readByte();
    const int hi = reader.readByte();
    return decodeStatWord(lo, hi);
}

template <char code, std::size_t column>
inline void writeColumn(CsvLine& line, ByteReader& reader, std::string_view label,
                        const RowContext& row, std::string_view status, int side, RowWords& words) {
    if constexpr (code == 'N') {
        line.text(row.own).text(label);
    } else if constexpr (code == 'G') {
        line.number(row.gameNumber);
    } else if constexpr (code == 'b') {
        line.number(reader.readByte());
    } else if constexpr (code == 'w') {
        const int word = readWord(reader);
        if constexpr (column == passingColumn) words.passing = word;
        if constexpr (column == yardsColumn) words.yards = word;
        line.number(word);
    } else if constexpr (code == 's') {
        line.number(side);
    } else if constexpr (code == '0') {
        line.character('0');
    } else if constexpr (code == 'O') {
        line.text(row.own);
    } else if constexpr (code == 'P') {
        line.text(row.opp);
    } else {
        static_assert(code == 'S', "a column code of the tables above");
        line.text(status);
    }
    if constexpr (column < playerColumnCount) line.separator();
}

// One player row as its table says, with CR LF when lineEnd.
template <RowColumns columns>
RowWords writeRow(ByteReader& reader, std::string& out, std::string_view label,
                  const RowContext& row, std::string_view status, int side, bool lineEnd) {
    CsvLine line;
    RowWords words;
    // A copy of its own, which the line's characters cannot alias, so that its
    // place stays in a register while the row is written.
    ByteReader bytes = reader;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (writeColumn<columns.codes[i], i + 1>(line, bytes, label, row, status, side, words), ...);
    }
    (std::make_index_sequence<playerColumnCount>{});
    reader = bytes;
    if (lineEnd) line.lineEnd();
    line.appendTo(out);
    return words;
}

constexpr std::array<std::string_view, 11> defenderLabels = {
    "DL1", "DL2", "DL3", "LB1", "LB2", "LB3", "LB4", "DB1", "DB2", "DB3", "DB4"};

// One row's values by its table, at run time: the season book's reading.
RowValues rowValues(const char (&table)[playerColumnCount + 1], ByteReader& reader, int side) {
    RowValues values;
    constexpr std::size_t first = 3;  // the first statistics column
    for (std::size_t column = first; column < first + rowStatCount; ++column) {
        const std::uint32_t bit = std::uint32_t{1} << (column - first);
        std::int32_t& value = values.stats[column - first];
        switch (table[column - 1]) {
            case 'b':
                value = reader.readByte();
                if (value < 0) values.pastEnd |= bit;
                break;
            case 'w': {
                const int lo = reader.readByte();
                const int hi = reader.readByte();
                value = decodeStatWord(lo, hi);
                if (lo < 0 || hi < 0) values.pastEnd |= bit;
                break;
            }
            case 's':
                value = side;
                if (side < 0) values.pastEnd |= bit;
                break;
            default:
                value = 0;
        }
    }
    return values;
}

}  // namespace

std::array<RowValues, 25> teamRowValues(std::span<const GameByte> block,
                                        std::span<const GameByte> sideTable) {
    std::array<RowValues, 25> rows;
    ByteReader reader(block);
    ByteReader sides(sideTable);
    std::size_t at = 0;
    for (int i = 0; i < 2; ++i) rows[at++] = rowValues(quarterbackRow, reader, 0);
    for (std::size_t i = 2; i < offensivePlayerCount; ++i)
        rows[at++] = rowValues(skillRow, reader, 0);
    for (std::size_t i = 0; i < defenderLabels.size(); ++i)
        rows[at++] = rowValues(defenderRow, reader, sides.readByte());
    rows[at++] = rowValues(kickerRow, reader, 0);
    rows[at++] = rowValues(punterRow, reader, 0);
    return rows;
}

void writeQbRow(ByteReader& reader, std::string& out, std::string_view label, const RowContext& row,
                PlayerStatus status, TeamTotals& totals) {
    const RowWords words =
        writeRow<quarterbackRow>(reader, out, label, row, statusText(status), 0, true);
    totals.col7Total += words.passing;
    totals.col18Total += words.yards;
}

int writeSkillRow(ByteReader& reader, std::string& out, std::string_view label,
                  const RowContext& row, PlayerStatus status, int col18Total) {
    return col18Total +
           writeRow<skillRow>(reader, out, label, row, statusText(status), 0, true).yards;
}

void writeDefenderRow(ByteReader& reader, std::string& out, std::string_view label,
                      const RowContext& row, int side) {
    writeRow<defenderRow>(reader, out, label, row, "OK", side, true);
}

void writeKickerAndPunterRows(ByteReader& reader, std::string& out, const RowContext& row) {
    writeRow<kickerRow>(reader, out, "K", row, "OK", 0, true);
    // The punter's row, the team's last, has no line end.
    writeRow<punterRow>(reader, out, "P", row, "OK", 0, false);
}

void writeTeamPlayerRows(std::span<const GameByte> block, std::span<const GameByte> sideTable,
                         std::string& out, const RowContext& row,
                         const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                         TeamTotals& totals) {
    ByteReader reader(block);
    ByteReader sides(sideTable);
    writeQbRow(reader, out, offensiveLabels[0], row, statuses[0], totals);
    writeQbRow(reader, out, offensiveLabels[1], row, statuses[1], totals);
    for (std::size_t i = 2; i < offensivePlayerCount; ++i) {
        totals.col18Total =
            writeSkillRow(reader, out, offensiveLabels[i], row, statuses[i], totals.col18Total);
    }
    for (std::size_t i = 0; i < defenderLabels.size(); ++i) {
        writeDefenderRow(reader, out, defenderLabels[i], row, sides.readByte());
    }
    writeKickerAndPunterRows(reader, out, row);
}

}  // namespace quillorn
