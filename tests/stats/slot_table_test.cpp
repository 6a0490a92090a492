#include "stats/slot_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/stat_word.h"
#include "stats/player_rows.h"

namespace quillorn {
namespace {

// A team's block whose every byte is 1 to 127, all but neighbours distinct,
// so that a one-byte column shows at most 127 and a word at least 257; and a
// side table of 1 to 11.
struct TeamBytes {
    std::vector<GameByte> block;
    std::vector<GameByte> sides;
    TeamBytes() {
        for (int i = 0; i < teamBlockSize; ++i) block.push_back(static_cast<GameByte>(1 + i % 127));
        for (int i = 0; i < sideTableSize; ++i) sides.push_back(static_cast<GameByte>(101 + i));
    }
};

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + by.size();
    }
}

// Each team row as its 33 columns, as the writer wrote them, every offensive
// player injured.
std::vector<std::vector<std::string>> writtenRows(const TeamBytes& team) {
    std::array<PlayerStatus, offensivePlayerCount> statuses{};
    statuses.fill(PlayerStatus::Injured);
    std::string out;
    TeamTotals totals;
    writeTeamPlayerRows(team.block, team.sides, out, {"AAA", "BBB", 9}, statuses, totals);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(out, "\r\n")) rows.push_back(split(line, ","));
    return rows;
}

// What the writer puts in each slot's row is what the table says of it: the
// columns it fills (the others "0"), which of them are words, its label and
// its status; and the records, read in the table's order, take the team's
// block byte after byte to its end and the side table's bytes one by one.
TEST(SlotTable, EachSlotsRowIsWhatTheTableSays) {
    const TeamBytes team;
    const auto rows = writtenRows(team);
    ASSERT_EQ(rows.size(), rosterSlotCount);
    const std::array<RowValues, rosterSlotCount> values = teamRowValues(team.block, team.sides);
    std::size_t at = 0, side = 0;
    for (int slot = 0; slot < static_cast<int>(rosterSlotCount); ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const std::vector<std::string>& row = rows[s];
        SCOPED_TRACE(std::string(slotLabels[s]));
        ASSERT_EQ(row.size(), playerColumnCount);
        EXPECT_EQ(row[0], "AAA" + std::string(slotLabels[s]));
        EXPECT_EQ(row[32], s < offensivePlayerCount ? "INJURED" : "OK");
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            const int shown = std::stoi(row[static_cast<std::size_t>(column - 1)]);
            EXPECT_EQ(shown != 0, isFilledColumn(slot, column));
            EXPECT_EQ(shown > 255, isWordColumn(slot, column));
            EXPECT_EQ(shown, values[s].stats[static_cast<std::size_t>(column - firstStatColumn)]);
            switch (slotLayout(s).code(column)) {
                case 'b':
                    EXPECT_EQ(shown, team.block[at]);
                    at += 1;
                    break;
                case 'w':
                    EXPECT_EQ(shown, decodeStatWord(team.block[at], team.block[at + 1]));
                    at += 2;
                    break;
                case 's':
                    EXPECT_EQ(shown, team.sides[side]);
                    side += 1;
                    break;
            }
        }
        EXPECT_EQ(values[s].pastEnd, 0u);
    }
    EXPECT_EQ(at, team.block.size());
    EXPECT_EQ(side, team.sides.size());
}

// A block one byte short: only the punter's last word runs past its end.
TEST(SlotTable, TheLastRecordEndsTheBlock) {
    TeamBytes team;
    team.block.pop_back();
    const std::array<RowValues, rosterSlotCount> values = teamRowValues(team.block, team.sides);
    for (std::size_t s = 0; s < rosterSlotCount; ++s)
        EXPECT_EQ(values[s].pastEnd, s == rosterSlotCount - 1 ? columnBit(30) : 0u) << s;
}

// Each label names its slot's kind, and a kind's slots are numbered from 1
// on, one after the other (a kind of one slot unnumbered).
TEST(SlotTable, LabelsNameTheirKinds) {
    struct Group {
        std::string prefix;
        SlotKind kind;
    };
    const Group groups[] = {
        {"QB", SlotKind::Quarterback}, {"RB", SlotKind::Skill},    {"WR", SlotKind::Skill},
        {"TE", SlotKind::Skill},       {"DL", SlotKind::Defender}, {"LB", SlotKind::Defender},
        {"DB", SlotKind::Defender},    {"K", SlotKind::Kicker},    {"P", SlotKind::Punter}};
    std::set<std::string> seen;
    std::string previousPrefix;
    int number = 0;
    for (const RosterSlot& slot : rosterSlots) {
        const std::string label(slot.label);
        EXPECT_TRUE(seen.insert(label).second) << label << " twice";
        const std::string prefix = label.substr(0, label.find_first_of("0123456789"));
        const Group* group = nullptr;
        for (const Group& g : groups) {
            if (g.prefix == prefix) group = &g;
        }
        ASSERT_NE(group, nullptr) << label;
        EXPECT_EQ(slot.kind, group->kind) << label;
        number = prefix == previousPrefix ? number + 1 : 1;
        previousPrefix = prefix;
        const int count = lastSlotOf(slot.kind) - firstSlotOf(slot.kind) + 1;
        EXPECT_EQ(label, count == 1 ? prefix : prefix + std::to_string(number)) << label;
    }
    for (const KindInfo& kind : slotKinds) {
        EXPECT_GE(firstSlotOf(kind.kind), 0) << kind.name;
        EXPECT_FALSE(kind.name.empty());
    }
}

// The default names: one for each statistics column, all different, column
// 22 only its number; a column is a word in some slot's row exactly when its
// name is of yards.
TEST(SlotTable, ColumnNames) {
    std::set<std::string_view> names;
    for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
        const std::string_view name = columnName(column);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_EQ(name == std::to_string(column), column == 22);
        bool word = false, filled = false;
        for (int slot = 0; slot < static_cast<int>(rosterSlotCount); ++slot) {
            word = word || isWordColumn(slot, column);
            filled = filled || isFilledColumn(slot, column);
        }
        EXPECT_EQ(word, name.ends_with("yards"));
        EXPECT_TRUE(filled) << "no slot fills column " << column;
    }
    for (const int none : {0, 1, 2, 31, 33}) {
        EXPECT_EQ(columnName(none), "") << none;
        EXPECT_FALSE(isFilledColumn(0, none)) << none;
    }
}

}  // namespace
}  // namespace quillorn
