#include "stats/player_rows.h"

#include "input/stat_word.h"

namespace quillorn {
namespace {

constexpr std::array<std::string_view, 11> defenderLabels = {
    "DL1", "DL2", "DL3", "LB1", "LB2", "LB3", "LB4", "DB1", "DB2", "DB3", "DB4"};

// The zero columns between filled ones, with their separators.
constexpr std::string_view zeros(int count) {
    constexpr std::string_view many =
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
    return many.substr(0, static_cast<std::size_t>(2 * count));
}

inline LineBuilder& rowStart(LineBuilder& line, std::string_view label, const RowContext& row) {
    return line.text(row.own).text(label).text(",").col(row.gameNumber);
}

inline void rowEnd(LineBuilder& line, const RowContext& row, std::string_view status, bool lineEnd) {
    line.text(row.own).text(",").text(row.opp).text(",").text(status);
    if (lineEnd) line.text("\r\n");
}

int readWord(SaveStateReader& reader) {
    const int lo = reader.readByte();
    const int hi = reader.readByte();
    return decodeStatWord(lo, hi);
}

}  // namespace

void writeQbRow(SaveStateReader& reader, ByteSink& out, std::string_view label,
                const RowContext& row, PlayerStatus status, TeamTotals& totals) {
    LineBuilder line;
    rowStart(line, label, row);
    for (int i = 0; i < 4; ++i) line.col(reader.readByte());
    const int passing = readWord(reader);
    totals.col7Total += passing;
    line.col(passing).text(zeros(9));
    line.col(reader.readByte());
    const int yards = readWord(reader);
    totals.col18Total += yards;
    line.col(yards).col(reader.readByte()).text(zeros(11));
    rowEnd(line, row, statusText(status), true);
    line.writeTo(out);
}

int writeSkillRow(SaveStateReader& reader, ByteSink& out, std::string_view label,
                  const RowContext& row, PlayerStatus status, int col18Total) {
    LineBuilder line;
    rowStart(line, label, row).text(zeros(5));
    int lastWord = 0;
    for (int group = 0; group < 4; ++group) {
        line.col(reader.readByte());
        lastWord = readWord(reader);
        line.col(lastWord).col(reader.readByte());
    }
    line.text(zeros(11));
    rowEnd(line, row, statusText(status), true);
    line.writeTo(out);
    return col18Total + lastWord;
}

void writeDefenderRow(SaveStateReader& reader, ByteSink& out, std::string_view label,
                      const RowContext& row, std::int64_t sideByteOffset) {
    const std::int64_t back = reader.tell();
    reader.seek(sideByteOffset);
    const int side = reader.readByte();
    reader.seek(back);
    LineBuilder line;
    rowStart(line, label, row).text(zeros(17)).col(side);
    line.col(reader.readByte()).col(reader.readByte());
    line.col(readWord(reader)).col(reader.readByte()).text(zeros(6));
    rowEnd(line, row, "OK", true);
    line.writeTo(out);
}

void writeKickerAndPunterRows(SaveStateReader& reader, ByteSink& out, const RowContext& row) {
    LineBuilder kicker;
    rowStart(kicker, "K", row).text(zeros(22));
    for (int i = 0; i < 4; ++i) kicker.col(reader.readByte());
    kicker.text(zeros(2));
    rowEnd(kicker, row, "OK", true);
    kicker.writeTo(out);

    LineBuilder punter;
    rowStart(punter, "P", row).text(zeros(26));
    punter.col(reader.readByte()).col(readWord(reader));
    rowEnd(punter, row, "OK", false);
    punter.writeTo(out);
}

void writeTeamPlayerRows(SaveStateReader& reader, ByteSink& out, std::int64_t blockOffset,
                         std::int64_t sideTableOffset, const RowContext& row,
                         const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                         TeamTotals& totals) {
    reader.seek(blockOffset);
    writeQbRow(reader, out, offensiveLabels[0], row, statuses[0], totals);
    writeQbRow(reader, out, offensiveLabels[1], row, statuses[1], totals);
    for (std::size_t i = 2; i < offensivePlayerCount; ++i) {
        totals.col18Total =
            writeSkillRow(reader, out, offensiveLabels[i], row, statuses[i], totals.col18Total);
    }
    for (std::size_t i = 0; i < defenderLabels.size(); ++i) {
        writeDefenderRow(reader, out, defenderLabels[i], row,
                         sideTableOffset + static_cast<std::int64_t>(i));
    }
    writeKickerAndPunterRows(reader, out, row);
}

}  // namespace quillorn
