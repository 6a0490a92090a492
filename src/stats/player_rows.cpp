#include "stats/player_rows.h"

#include <utility>

#include "input/stat_word.h"
#include "output/csv_row.h"

namespace quillorn {
namespace {

// The sums the team file takes: the word in column 7 of both quarterbacks'
// rows, and the word in column 18 of the twelve offensive players' rows. Each
// row adds the words it has in those columns, which are exactly those rows'.
constexpr int passingColumn = 7;
constexpr int yardsColumn = 18;
static_assert([] {
    for (int slot = 0; slot < static_cast<int>(rosterSlotCount); ++slot) {
        const bool quarterback =
            rosterSlots[static_cast<std::size_t>(slot)].kind == SlotKind::Quarterback;
        const bool offensive = static_cast<std::size_t>(slot) < offensivePlayerCount;
        if (isWordColumn(slot, passingColumn) != quarterback) return false;
        if (isWordColumn(slot, yardsColumn) != offensive) return false;
        // No row has a single byte there, which the sums would miss.
        if (isFilledColumn(slot, passingColumn) != quarterback) return false;
        if (isFilledColumn(slot, yardsColumn) != offensive) return false;
    }
    return true;
}());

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

template <char code, int column>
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
    if constexpr (column < static_cast<int>(playerColumnCount)) line.separator();
}

// One player row as its layout says, with CR LF when lineEnd. One function
// for each layout, called from every row of its kind: never inlined into its
// callers, so that its unrolled columns stay inlined into it (a copy in each
// caller doubles the time of a file).
template <RowLayout layout>
[[gnu::noinline]] RowWords writeRow(ByteReader& reader, std::string& out, std::string_view label,
                                    const RowContext& row, std::string_view status, int side,
                                    bool lineEnd) {
    CsvLine line;
    RowWords words;
    // A copy of its own, which the line's characters cannot alias, so that its
    // place stays in a register while the row is written.
    ByteReader bytes = reader;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (writeColumn<layout.codes[i], static_cast<int>(i) + 1>(line, bytes, label, row, status,
                                                               side, words),
         ...);
    }
    (std::make_index_sequence<playerColumnCount>{});
    reader = bytes;
    if (lineEnd) line.lineEnd();
    line.appendTo(out);
    return words;
}

// One statistics column's value by its code, with its bit set in pastEnd
// where its bytes lie past the end of the file.
template <char code, int column>
inline void readValue(RowValues& values, ByteReader& reader, int side) {
    constexpr std::uint32_t bit = columnBit(column);
    std::int32_t& value = values.stats[static_cast<std::size_t>(column - firstStatColumn)];
    if constexpr (code == 'b') {
        value = reader.readByte();
        if (value < 0) values.pastEnd |= bit;
    } else if constexpr (code == 'w') {
        const int lo = reader.readByte();
        const int hi = reader.readByte();
        value = decodeStatWord(lo, hi);
        if (lo < 0 || hi < 0) values.pastEnd |= bit;
    } else if constexpr (code == 's') {
        value = side;
        if (side < 0) values.pastEnd |= bit;
    } else {
        value = 0;
    }
}

// One row's values by its layout, unrolled as its writer is: the season
// book's reading.
template <RowLayout layout>
RowValues rowValues(ByteReader& reader, int side) {
    RowValues values;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (readValue<layout.code(firstStatColumn + static_cast<int>(i)),
                   firstStatColumn + static_cast<int>(i)>(values, reader, side),
         ...);
    }
    (std::make_index_sequence<statColumnCount>{});
    return values;
}

// The values of one kind's slots.
template <std::size_t kind>
void readKindValues(ByteReader& reader, ByteReader& sides,
                    std::array<RowValues, rosterSlotCount>& rows) {
    constexpr KindInfo info = slotKinds[kind];
    constexpr std::size_t last = static_cast<std::size_t>(lastSlotOf(info.kind));
    for (std::size_t slot = static_cast<std::size_t>(firstSlotOf(info.kind)); slot <= last;
         ++slot) {
        rows[slot] =
            rowValues<info.layout>(reader, info.layout.readsSideTable() ? sides.readByte() : 0);
    }
}

// The rows of one kind's slots, each as the kind's layout says: the status
// of the slots that carry one, a byte of the side table for the rows that
// take one, and a line end after every row but the team's last.
template <std::size_t kind>
void writeKindRows(ByteReader& reader, ByteReader& sides, std::string& out, const RowContext& row,
                   const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                   TeamTotals& totals) {
    constexpr KindInfo info = slotKinds[kind];
    constexpr std::size_t last = static_cast<std::size_t>(lastSlotOf(info.kind));
    for (std::size_t slot = static_cast<std::size_t>(firstSlotOf(info.kind)); slot <= last;
         ++slot) {
        std::string_view status = "OK";
        if constexpr (info.carriesStatus) status = statusText(statuses[slot]);
        const int side = info.layout.readsSideTable() ? sides.readByte() : 0;
        const RowWords words = writeRow<info.layout>(reader, out, slotLabels[slot], row, status,
                                                     side, slot + 1 < rosterSlotCount);
        totals.col7Total += words.passing;
        totals.col18Total += words.yards;
    }
}

}  // namespace

std::array<RowValues, rosterSlotCount> teamRowValues(std::span<const GameByte> block,
                                                     std::span<const GameByte> sideTable) {
    std::array<RowValues, rosterSlotCount> rows;
    ByteReader reader(block);
    ByteReader sides(sideTable);
    [&]<std::size_t... kind>(std::index_sequence<kind...>) {
        (readKindValues<kind>(reader, sides, rows), ...);
    }
    (std::make_index_sequence<slotKinds.size()>{});
    return rows;
}

void writeQbRow(ByteReader& reader, std::string& out, std::string_view label, const RowContext& row,
                PlayerStatus status, TeamTotals& totals) {
    const RowWords words = writeRow<kindInfo(SlotKind::Quarterback).layout>(
        reader, out, label, row, statusText(status), 0, true);
    totals.col7Total += words.passing;
    totals.col18Total += words.yards;
}

int writeSkillRow(ByteReader& reader, std::string& out, std::string_view label,
                  const RowContext& row, PlayerStatus status, int col18Total) {
    return col18Total + writeRow<kindInfo(SlotKind::Skill).layout>(reader, out, label, row,
                                                                   statusText(status), 0, true)
                            .yards;
}

void writeDefenderRow(ByteReader& reader, std::string& out, std::string_view label,
                      const RowContext& row, int side) {
    writeRow<kindInfo(SlotKind::Defender).layout>(reader, out, label, row, "OK", side, true);
}

void writeKickerAndPunterRows(ByteReader& reader, std::string& out, const RowContext& row) {
    const auto labelOf = [](SlotKind kind) {
        return slotLabels[static_cast<std::size_t>(firstSlotOf(kind))];
    };
    writeRow<kindInfo(SlotKind::Kicker).layout>(reader, out, labelOf(SlotKind::Kicker), row, "OK",
                                                0, true);
    // The punter's row, the team's last, has no line end.
    writeRow<kindInfo(SlotKind::Punter).layout>(reader, out, labelOf(SlotKind::Punter), row, "OK",
                                                0, false);
}

void writeTeamPlayerRows(std::span<const GameByte> block, std::span<const GameByte> sideTable,
                         std::string& out, const RowContext& row,
                         const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                         TeamTotals& totals) {
    ByteReader reader(block);
    ByteReader sides(sideTable);
    [&]<std::size_t... kind>(std::index_sequence<kind...>) {
        (writeKindRows<kind>(reader, sides, out, row, statuses, totals), ...);
    }
    (std::make_index_sequence<slotKinds.size()>{});
}

}  // namespace quillorn
