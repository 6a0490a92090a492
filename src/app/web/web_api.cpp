// The page's module: the functions the page calls, over the core. The page
// copies a file's bytes into memory it asked for with quillorn_alloc, calls a
// function, reads the Reply it gets back (reply.h) and frees it.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/reply.h"
#include "app/web/zip_writer.h"
#include "extract/extraction.h"
#include "input/save_state.h"
#include "run/messages.h"
#include "season/season_core.h"

#define QUILLORN_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace quillorn::web {
namespace {

std::string_view textAt(const char* data, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(data, size);
}

std::span<const std::uint8_t> bytesAt(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::span<const std::uint8_t>() : std::span(data, size);
}

// One save state as quillorn-cli extract reads it and names its files, the
// game number from its name.
Reply extract(std::string_view name, std::span<const std::uint8_t> bytes,
              const SourceChoice& choice) {
    Reply reply;
    Result<SaveState> state = openSaveState(bytes, choice);
    if (!state) {
        reply.add(Tag::Failure, failureLine(name, state.failure(), choice, listChoiceWords));
        return reply;
    }
    const ReadState read = readState(std::move(*state), name);
    GameFiles files = renderFiles(read.state, read.game, PlayerFile::Written);
    reply.addFile(safeFileName(read.game.names.playerFile), files.player());
    reply.addFile(safeFileName(read.game.names.teamFile), files.team());
    for (const std::string& line : readWarningLines(name, read)) reply.add(Tag::Warning, line);
    return reply;
}

// The season book of the inputs (Name and Bytes items), as quillorn-cli
// season makes it of files of those names with --emulator, --title and
// --labels (a labels file that is not one is told, and the book made
// without).
Reply book(std::span<const std::uint8_t> packed, const SourceChoice& choice, std::string_view title,
           std::string_view labelsName, std::span<const std::uint8_t> labels) {
    Reply reply;
    std::vector<season::SeasonInput> inputs;
    std::vector<std::string_view> names;
    const std::vector<Item> items = readItems(packed);
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].tag != Tag::Name || items[i + 1].tag != Tag::Bytes) continue;
        const std::string_view bytes = items[i + 1].data;
        inputs.push_back(
            {items[i].data,
             std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())});
        names.push_back(items[i].data);
    }
    season::BookOptions options;
    options.choice = choice;
    options.title = std::string(title);
    std::string labelsFailure;
    if (!labelsName.empty()) {
        Result<std::vector<season::ColumnLabel>> parsed = season::parseLabels(
            std::string_view(reinterpret_cast<const char*>(labels.data()), labels.size()));
        if (parsed)
            options.labels = std::move(*parsed);
        else
            labelsFailure = shownName(labelsName) + ": " + parsed.failure().reason;
    }
    const season::SeasonBook made = season::makeSeasonBook(inputs, options);
    reply.add(Tag::Note, std::to_string(made.games));
    for (const season::BookFile& file : made.files) reply.addFile(file.name, file.bytes);
    if (!labelsFailure.empty()) reply.add(Tag::Failure, labelsFailure);
    for (const season::BookMessage& message : made.messages)
        reply.add(season::isWarning(message.problem()) ? Tag::Warning : Tag::Failure,
                  bookMessageLine(message, names, choice, listChoiceWords));
    return reply;
}

}  // namespace
}  // namespace quillorn::web

using quillorn::web::Reply;

QUILLORN_EXPORT("quillorn_alloc") void* quillorn_alloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

QUILLORN_EXPORT("quillorn_free") void quillorn_free(void* memory) {
    std::free(memory);
}

QUILLORN_EXPORT("quillorn_reply_data") const char* quillorn_reply_data(const Reply* reply) {
    return reply->bytes.data();
}

QUILLORN_EXPORT("quillorn_reply_size") std::size_t quillorn_reply_size(const Reply* reply) {
    return reply->bytes.size();
}

QUILLORN_EXPORT("quillorn_reply_free") void quillorn_reply_free(Reply* reply) {
    delete reply;
}

// The names --emulator takes, in the order --help lists them.
QUILLORN_EXPORT("quillorn_choices") Reply* quillorn_choices() {
    auto* reply = new Reply;
    for (const quillorn::NamedChoice& named : quillorn::namedChoices())
        reply->add(quillorn::web::Tag::Note, named.name);
    return reply;
}

// A save state's two files under an --emulator name (and --partial): the
// player file's name and bytes, the team file's, then any warnings; or the
// line that says why it cannot be read.
QUILLORN_EXPORT("quillorn_extract")
Reply* quillorn_extract(const char* name, std::size_t nameSize, const std::uint8_t* bytes,
                        std::size_t size, const char* emulator, std::size_t emulatorSize,
                        int partial) {
    using namespace quillorn::web;
    const std::string_view fileName = textAt(name, nameSize);
    const std::string_view emulatorName = textAt(emulator, emulatorSize);
    const std::optional<quillorn::SourceChoice> choice =
        quillorn::readingChoice(emulatorName, partial != 0);
    if (!choice) {
        auto* reply = new Reply;
        reply->add(Tag::Failure, quillorn::unknownEmulatorWords(emulatorName));
        return reply;
    }
    return new Reply(extract(fileName, bytesAt(bytes, size), *choice));
}

// Whether a file's bytes are rows (a player or team file, read as such by
// the season book) rather than a save state: a Note "player", "team" or "".
QUILLORN_EXPORT("quillorn_rows_kind")
Reply* quillorn_rows_kind(const std::uint8_t* bytes, std::size_t size) {
    using namespace quillorn::season;
    const std::span<const std::uint8_t> data = quillorn::web::bytesAt(bytes, size);
    const RowKind kind =
        firstRowKind(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    auto* reply = new Reply;
    reply->add(quillorn::web::Tag::Note, kind == RowKind::Player ? "player"
                                         : kind == RowKind::Team ? "team"
                                                                 : "");
    return reply;
}

// The season book of the files given as Name and Bytes items, under an
// --emulator name (and --partial), with a title and a labels file (its name empty: none): a
// Note with the number of games counted, the book's files, and its messages
// as the command line words them.
QUILLORN_EXPORT("quillorn_season")
Reply* quillorn_season(const std::uint8_t* items, std::size_t size, const char* emulator,
                       std::size_t emulatorSize, int partial, const char* title,
                       std::size_t titleSize, const char* labelsName, std::size_t labelsNameSize,
                       const std::uint8_t* labels, std::size_t labelsSize) {
    using namespace quillorn::web;
    const std::string_view emulatorName = textAt(emulator, emulatorSize);
    const std::optional<quillorn::SourceChoice> choice =
        quillorn::readingChoice(emulatorName, partial != 0);
    if (!choice) {
        auto* reply = new Reply;
        reply->add(Tag::Note, "0");
        reply->add(Tag::Failure, quillorn::unknownEmulatorWords(emulatorName));
        return reply;
    }
    return new Reply(book(bytesAt(items, size), *choice, textAt(title, titleSize),
                          textAt(labelsName, labelsNameSize), bytesAt(labels, labelsSize)));
}

// A zip of the files given as Name and Bytes items, stamped with the time
// given: the zip as a file (quillorn-files.zip), or a Failure.
QUILLORN_EXPORT("quillorn_zip")
Reply* quillorn_zip(const std::uint8_t* items, std::size_t size, int year, int month, int day,
                    int hour, int minute, int second) {
    using namespace quillorn::web;
    std::vector<ZipEntry> entries;
    const std::vector<Item> given = readItems(bytesAt(items, size));
    for (std::size_t i = 0; i + 1 < given.size(); i += 2) {
        if (given[i].tag == Tag::Name && given[i + 1].tag == Tag::Bytes)
            entries.push_back({given[i].data, given[i + 1].data});
    }
    auto* reply = new Reply;
    const std::optional<std::string> zip = zipOf(entries, {year, month, day, hour, minute, second});
    if (zip)
        reply->addFile("quillorn-files.zip", *zip);
    else
        reply->add(Tag::Failure, "the zip could not be made");
    return reply;
}
