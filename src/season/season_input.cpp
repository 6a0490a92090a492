#include "season/season_input.h"

#include <string>
#include <vector>

#include "season/rows_text.h"

namespace quillorn::season {
namespace {

// What a large rows file is read by, a block at a time.
constexpr std::size_t blockSize = std::size_t{1} << 16;

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void tellState(Result<SaveState> state, std::string_view name, InputReading& reading) {
    if (!state) {
        Failure failure = state.failure();
        failure.path = std::string(name);
        reading.saveState(std::move(failure));
        return;
    }
    reading.saveState(std::move(state));
}

// Bytes held whole: rows, or a save state of those bytes.
void readWhole(std::span<const std::uint8_t> bytes, std::string_view name,
               const SourceChoice& choice, InputReading& reading) {
    const RowKind kind = firstRowKind(textOf(bytes));
    if (kind == RowKind::None) {
        tellState(openSaveState(bytes, choice), name, reading);
        return;
    }
    reading.rowsBegin(kind);
    forEachLine(textOf(bytes), [&reading](std::string_view line) { reading.rowsLine(line); });
    reading.rowsEnd();
}

// A large file that begins with rows, read once a block at a time from its
// first block (head).
void readRowsFile(ReadOnlyFile& file, std::vector<std::uint8_t>& block, std::size_t head,
                  RowKind kind, InputReading& reading) {
    reading.rowsBegin(kind);
    LineSplitter lines;
    const auto line = [&reading](std::string_view text) { reading.rowsLine(text); };
    lines.feed(textOf(std::span(block).first(head)), line);
    for (auto offset = static_cast<std::int64_t>(head);;) {
        const Result<std::size_t> got = file.readAt(offset, block);
        if (!got) {
            reading.rowsFailed(got.failure());
            return;
        }
        if (*got == 0) break;
        offset += static_cast<std::int64_t>(*got);
        lines.feed(textOf(std::span(block).first(*got)), line);
    }
    lines.end(line);
    reading.rowsEnd();
}

void readPath(const std::string& path, const SourceChoice& choice, InputReading& reading) {
    Result<StateFile> opened = openStateFile(path);
    if (!opened) {
        reading.saveState(opened.failure());
        return;
    }
    StateFile& file = *opened;
    if (file.whole) {
        readWhole(*file.whole, path, choice, reading);
        return;
    }
    // A large file: its first block tells rows from a save state.
    std::vector<std::uint8_t> block(blockSize);
    const Result<std::size_t> got = file.file.readAt(0, block);
    if (!got) {
        reading.saveState(got.failure());
        return;
    }
    const RowKind kind = firstRowKind(textOf(std::span(block).first(*got)));
    if (kind != RowKind::None) {
        readRowsFile(file.file, block, *got, kind, reading);
        return;
    }
    tellState(readSaveState(file, choice), path, reading);
}

}  // namespace

void readInput(const SeasonInput& input, const SourceChoice& choice, InputReading& reading) {
    if (input.bytes)
        readWhole(*input.bytes, input.name, choice, reading);
    else
        readPath(std::string(input.name), choice, reading);
}

}  // namespace quillorn::season
