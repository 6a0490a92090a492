// The 25 roster slots of a team, in the order of its rows: each slot's label
// and kind, each kind's record and the player file's columns it fills (which
// of them two-byte words), and the statistics columns' default names. The
// player rows, the injury labels, the team totals and the season book all
// read the player file's layout from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/source_profile.h"

namespace quillorn {

inline constexpr std::size_t playerColumnCount = 33;
// The statistics columns, 3 to 30: all but the row's name and game number
// (1 and 2) and its teams and status (31 to 33).
inline constexpr int firstStatColumn = 3;
inline constexpr int lastStatColumn = 30;
inline constexpr std::size_t statColumnCount = lastStatColumn - firstStatColumn + 1;

// The bit of a statistics column in a mask of columns (a kind's filled and
// word columns, a row's values past the end of the save state).
constexpr std::uint32_t columnBit(int column) {
    return std::uint32_t{1} << (column - firstStatColumn);
}
constexpr bool isStatColumn(int column) {
    return column >= firstStatColumn && column <= lastStatColumn;
}

// The 33 columns of one kind of player row, one character per column, column
// 1 first:
//   N  the team's abbreviation followed by the position label ("NYGQB1")
//   G  the game number
//   b  the record's next byte
//   w  the record's next two bytes, as one statistic word (decodeStatWord)
//   s  the defender's byte in the team's side table
//   0  zero
//   O  the team's abbreviation     P  the opponent's     S  the player's status
// The record is read in column order, from the first byte of the player's
// record on. A structural value, so that a row's writer can be unrolled
// column by column from it at compile time.
struct RowLayout {
    char codes[playerColumnCount + 1];

    constexpr RowLayout(const char (&table)[playerColumnCount + 1]) : codes{} {
        for (std::size_t i = 0; i <= playerColumnCount; ++i) codes[i] = table[i];
    }
    // The code of a column, 1 to 33.
    constexpr char code(int column) const { return codes[column - 1]; }
    // The statistics columns the row fills (from its record or the side
    // table), as columnBit masks; the others hold a literal 0.
    constexpr std::uint32_t filled() const {
        std::uint32_t mask = 0;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (code(c) == 'b' || code(c) == 'w' || code(c) == 's') mask |= columnBit(c);
        }
        return mask;
    }
    // The statistics columns that hold a two-byte word.
    constexpr std::uint32_t words() const {
        std::uint32_t mask = 0;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (code(c) == 'w') mask |= columnBit(c);
        }
        return mask;
    }
    // The bytes of the player's record that the row reads.
    constexpr std::size_t recordSize() const {
        std::size_t size = 0;
        for (const char c : codes) size += c == 'b' ? 1 : c == 'w' ? 2 : 0;
        return size;
    }
    // Whether the row takes a byte of the team's side table.
    constexpr bool readsSideTable() const {
        for (const char c : codes) {
            if (c == 's') return true;
        }
        return false;
    }
};

enum class SlotKind { Quarterback, Skill, Defender, Kicker, Punter };

struct KindInfo {
    SlotKind kind;
    std::string_view name;  // the rows of the kind, as the season book heads them
    RowLayout layout;
    bool carriesStatus;  // an injury flag, and "OK" or "INJURED" in column 33
};

// clang-format off
//                                                          column  1        10        20        30 33
//                                                                  |        |         |         |  |
inline constexpr std::array<KindInfo, 5> slotKinds = {{
    {SlotKind::Quarterback, "Quarterbacks",              RowLayout("NGbbbbw000000000bwb00000000000OPS"), true},
    {SlotKind::Skill,       "Backs, receivers and ends", RowLayout("NG00000bwbbwbbwbbwb00000000000OPS"), true},
    {SlotKind::Defender,    "Defenders",                 RowLayout("NG00000000000000000sbbwb000000OPS"), false},
    {SlotKind::Kicker,      "Kicker",                    RowLayout("NG0000000000000000000000bbbb00OPS"), false},
    {SlotKind::Punter,      "Punter",                    RowLayout("NG00000000000000000000000000bwOPS"), false},
}};
// clang-format on

constexpr const KindInfo& kindInfo(SlotKind kind) {
    return slotKinds[static_cast<std::size_t>(kind)];
}

struct RosterSlot {
    std::string_view label;  // after the team's abbreviation in column 1
    SlotKind kind;
};

// The slots in the order of a team's rows, of its records in the team's block
// and of its injury flags.
inline constexpr std::array<RosterSlot, 25> rosterSlots = {{
    {"QB1", SlotKind::Quarterback}, {"QB2", SlotKind::Quarterback}, {"RB1", SlotKind::Skill},
    {"RB2", SlotKind::Skill},       {"RB3", SlotKind::Skill},       {"RB4", SlotKind::Skill},
    {"WR1", SlotKind::Skill},       {"WR2", SlotKind::Skill},       {"WR3", SlotKind::Skill},
    {"WR4", SlotKind::Skill},       {"TE1", SlotKind::Skill},       {"TE2", SlotKind::Skill},
    {"DL1", SlotKind::Defender},    {"DL2", SlotKind::Defender},    {"DL3", SlotKind::Defender},
    {"LB1", SlotKind::Defender},    {"LB2", SlotKind::Defender},    {"LB3", SlotKind::Defender},
    {"LB4", SlotKind::Defender},    {"DB1", SlotKind::Defender},    {"DB2", SlotKind::Defender},
    {"DB3", SlotKind::Defender},    {"DB4", SlotKind::Defender},    {"K", SlotKind::Kicker},
    {"P", SlotKind::Punter},
}};
inline constexpr std::size_t rosterSlotCount = rosterSlots.size();

constexpr const RowLayout& slotLayout(std::size_t slot) {
    return kindInfo(rosterSlots[slot].kind).layout;
}

// The labels alone, "QB1" to "P".
inline constexpr std::array<std::string_view, rosterSlotCount> slotLabels = [] {
    std::array<std::string_view, rosterSlotCount> labels{};
    for (std::size_t i = 0; i < rosterSlotCount; ++i) labels[i] = rosterSlots[i].label;
    return labels;
}();

// The first and last slot of a kind (each kind's slots follow one another).
constexpr int firstSlotOf(SlotKind kind) {
    for (std::size_t i = 0; i < rosterSlotCount; ++i) {
        if (rosterSlots[i].kind == kind) return static_cast<int>(i);
    }
    return -1;
}
constexpr int lastSlotOf(SlotKind kind) {
    for (std::size_t i = rosterSlotCount; i-- > 0;) {
        if (rosterSlots[i].kind == kind) return static_cast<int>(i);
    }
    return -1;
}

// Whether a slot's row fills a statistics column (the others hold a literal
// 0), and whether that column holds a two-byte word (else one byte). False
// for a column that is no statistics column.
constexpr bool isFilledColumn(int slot, int column) {
    return isStatColumn(column) &&
           (slotLayout(static_cast<std::size_t>(slot)).filled() & columnBit(column)) != 0;
}
constexpr bool isWordColumn(int slot, int column) {
    return isStatColumn(column) &&
           (slotLayout(static_cast<std::size_t>(slot)).words() & columnBit(column)) != 0;
}

// The slots that carry a status come first: the twelve offensive players, in
// the order of the injury flags.
inline constexpr std::size_t offensivePlayerCount = [] {
    std::size_t n = 0;
    while (n < rosterSlotCount && kindInfo(rosterSlots[n].kind).carriesStatus) ++n;
    return n;
}();
inline constexpr std::array<std::string_view, offensivePlayerCount> offensiveLabels = [] {
    std::array<std::string_view, offensivePlayerCount> labels{};
    for (std::size_t i = 0; i < offensivePlayerCount; ++i) labels[i] = slotLabels[i];
    return labels;
}();

// The statistics columns' default names, column 3 first. Column 22, which no
// game screen names, keeps its number.
inline constexpr std::array<std::string_view, statColumnCount> statColumnNames = {
    "Pass attempts",
    "Completions",
    "Passing TDs",
    "Interceptions thrown",
    "Passing yards",
    "Receptions",
    "Receiving yards",
    "Receiving TDs",
    "Kick returns",
    "Kick return yards",
    "Kick return TDs",
    "Punt returns",
    "Punt return yards",
    "Punt return TDs",
    "Rushing attempts",
    "Rushing yards",
    "Rushing TDs",
    "Sacks",
    "Interceptions",
    "22",
    "Interception return yards",
    "Interception return TDs",
    "Extra points tried",
    "Extra points made",
    "Field goals tried",
    "Field goals made",
    "Punts",
    "Punt yards",
};

// A statistics column's default name; empty for a column that is none.
constexpr std::string_view columnName(int column) {
    if (!isStatColumn(column)) return {};
    return statColumnNames[static_cast<std::size_t>(column - firstStatColumn)];
}

namespace slot_table_checks {

constexpr bool kindsInOrder() {
    for (std::size_t k = 0; k < slotKinds.size(); ++k) {
        if (static_cast<std::size_t>(slotKinds[k].kind) != k) return false;
    }
    return true;
}
constexpr bool kindsContiguous() {
    for (const KindInfo& k : slotKinds) {
        const int first = firstSlotOf(k.kind), last = lastSlotOf(k.kind);
        if (first < 0) return false;
        for (int s = first; s <= last; ++s) {
            if (rosterSlots[static_cast<std::size_t>(s)].kind != k.kind) return false;
        }
    }
    return true;
}
constexpr bool layoutsWellFormed() {
    for (const KindInfo& k : slotKinds) {
        const RowLayout& l = k.layout;
        if (l.codes[playerColumnCount] != '\0' || l.code(1) != 'N' || l.code(2) != 'G' ||
            l.code(31) != 'O' || l.code(32) != 'P' || l.code(33) != 'S')
            return false;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (l.code(c) != 'b' && l.code(c) != 'w' && l.code(c) != 's' && l.code(c) != '0')
                return false;
        }
    }
    return true;
}
constexpr std::size_t blockSize() {
    std::size_t size = 0;
    for (std::size_t s = 0; s < rosterSlotCount; ++s) size += slotLayout(s).recordSize();
    return size;
}
constexpr std::size_t sideTableBytes() {
    std::size_t n = 0;
    for (std::size_t s = 0; s < rosterSlotCount; ++s) n += slotLayout(s).readsSideTable() ? 1 : 0;
    return n;
}
constexpr bool noStatusAfterOffense() {
    for (std::size_t s = offensivePlayerCount; s < rosterSlotCount; ++s) {
        if (kindInfo(rosterSlots[s].kind).carriesStatus) return false;
    }
    return true;
}

}  // namespace slot_table_checks

static_assert(slot_table_checks::kindsInOrder(), "slotKinds is indexed by SlotKind");
static_assert(slot_table_checks::kindsContiguous(), "each kind's slots follow one another");
static_assert(slot_table_checks::layoutsWellFormed(), "33 codes of the list above");
static_assert(statColumnCount <= 32, "a statistics column's bit fits a mask");
// The records of the 25 slots fill the team's block exactly, and the
// defenders take the side table's bytes one each.
static_assert(slot_table_checks::blockSize() == teamBlockSize);
static_assert(slot_table_checks::sideTableBytes() == sideTableSize);
// The three injury flag bytes hold two bits for each offensive player.
static_assert(offensivePlayerCount == injuryFlagsSize * 4);
static_assert(slot_table_checks::noStatusAfterOffense());

}  // namespace quillorn
