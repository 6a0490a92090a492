// The page's module: the functions the page calls, over the core. A run is
// one session: quillorn_begin with the page's choices, quillorn_add for each
// file as the page reads it (or quillorn_add_unread for one it cannot),
// quillorn_finish for the season book and the summary, quillorn_zip_file for
// each save state's file and quillorn_zip when the zip's link is clicked
// (quillorn_site_zip for the book's website), and
// quillorn_end. The page copies a file's bytes into
// memory it asked for with quillorn_alloc, calls a function, reads the Reply
// it gets back (reply.h), shows what it holds and frees it: every rule of
// what is read, counted, made and said is here, the page only shows it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "app/web/reply.h"
#include "app/web/zip_writer.h"
#include "extract/extraction.h"
#include "input/save_state.h"
#include "run/messages.h"
#include "season/rows_text.h"
#include "season/season_core.h"
#include "season/season_report.h"
#include "season/season_site.h"
#include "season/site_logos.h"

#define QUILLORN_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace quillorn::web {
namespace {

std::string_view textAt(const char* data, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(data, size);
}

std::span<const std::uint8_t> bytesAt(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::span<const std::uint8_t>() : std::span(data, size);
}

struct FreeMemory {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};

// A file offered as a link: its name, the input it came from ("" for the
// book's) and, for the book's files, their bytes; views of what the session
// keeps. A save state's files are not kept here: the page holds each for its
// link and hands them back for the zip (quillorn_zip_file). Touching the fresh
// memory a second copy of them took was a fifth of a state's time here.
struct Offered {
    std::string_view name;
    std::string_view from;
    std::string_view bytes;
};

// A save state's file handed back for the zip, in memory from quillorn_alloc.
struct Handed {
    std::unique_ptr<std::uint8_t, FreeMemory> bytes;
    std::size_t size = 0;
};

// Names kept for the session's life (the inputs' and the files'), one after
// another in blocks: a string of its own for each cost the module's allocator
// more than making them.
class KeptText {
  public:
    // Room for size bytes, kept until the session ends.
    char* room(std::size_t size) {
        if (size > left_) {
            // A large text gets a block of its own, the current one kept for what follows.
            if (size > blockSize / 4) return blocks_.emplace_back(new char[size]).get();
            next_ = blocks_.emplace_back(new char[blockSize]).get();
            left_ = blockSize;
        }
        char* at = next_;
        next_ += size;
        left_ -= size;
        return at;
    }
    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        char* at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

  private:
    static constexpr std::size_t blockSize = std::size_t{64} << 10;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// Why the page could not hand a file over (quillorn_add_unread).
enum class Unread : int { NotReadable = 0, TooLarge = 1 };

}  // namespace

// One run of the page: its choices, the book counted so far, and the files
// it made.
struct Session {
    std::string emulator;
    std::optional<SourceChoice> choice;
    std::string refusal;  // the labels or league file's refusal, which refuses the book
    // The book's options (its title, labels and league) and its count, kept
    // once the book is made for the website made of them on demand.
    std::optional<season::BookOptions> options;
    std::optional<season::SeasonCount> count;
    bool siteOffered = false;  // the book was made: its website can be
    // The league's logo files the page was given (each named by the league's
    // path it stands for), those the browser could not read (and why), and
    // the logos checked for the website.
    std::vector<season::BookFile> logoFiles;
    std::vector<std::pair<std::string, std::string>> logosUnread;
    std::vector<season::SiteLogo> logos;
    KeptText kept;
    std::vector<std::string_view> names;  // of the inputs counted, by their index in the book
    std::vector<std::uint32_t> givenAt;   // each counted input's place among those given
    std::optional<Failure> unreadable;    // why the input being counted was not read
    std::vector<Offered> offered;
    std::vector<season::BookFile> bookFiles;  // the book's files, offered
    std::vector<Handed> handed;               // the save states' files, handed back for the zip
    std::size_t given = 0;
    std::size_t states = 0;  // read as save states
    std::size_t rows = 0;    // taken as rows
    std::size_t games = 0;   // counted in the book, once made
    bool finished = false;
};

namespace {

// What a file's two items (its name and its bytes) take beside them in a Reply.
constexpr std::size_t fileItems = 10;

// A save state's reading as quillorn-cli extract shows it, the game number
// from its name (kept): its two files into the reply, their names into the
// session, what is said into the reply.
void showState(Session& session, std::string_view name, const ReadState& read, GameFiles& files,
               Reply& reply) {
    ++session.states;
    // The reply's room at once: growing it by steps was a third of a state's time.
    reply.bytes.reserve(reply.bytes.size() + 2 * fileItems + read.game.names.playerFile.size() +
                        files.player().size() + read.game.names.teamFile.size() +
                        files.team().size() + 256);
    using Named = std::pair<std::string_view, std::string_view>;  // views: no copy of a file
    for (auto [fileName, text] : {Named{read.game.names.playerFile, files.player()},
                                  Named{read.game.names.teamFile, files.team()}}) {
        const std::string_view kept = session.kept.keep(safeFileName(fileName));
        reply.addFile(kept, text);
        session.offered.push_back({kept, name, {}});
    }
    for (const std::string& line : readWarningLines(name, read)) reply.add(Tag::Warning, line);
}

// A file the book takes beside its inputs (--labels, --league), as the page
// hands it: its name (empty: none), its bytes, or why the browser could not
// read it.
struct Given {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
    std::string_view unreadable;
};

// The file's text, parsed, as the command line takes it: unread past largest
// bytes; a refusal, said as the command line says it, refuses the book (the
// first refusal, as the command line stops at it).
template <typename T, typename Parse>
std::optional<T> takeFile(Session& session, const Given& given, std::int64_t largest,
                          std::string_view tooLarge, Parse parse) {
    if (given.name.empty() || !session.refusal.empty()) return std::nullopt;
    const std::string named = shownName(given.name) + ": ";
    if (!given.unreadable.empty()) {
        session.refusal = named + std::string(given.unreadable);
        return std::nullopt;
    }
    if (given.bytes.size() > static_cast<std::size_t>(largest)) {
        session.refusal = named + std::string(tooLarge);
        return std::nullopt;
    }
    Result<T> parsed = parse(
        std::string_view(reinterpret_cast<const char*>(given.bytes.data()), given.bytes.size()));
    if (parsed) return std::move(*parsed);
    session.refusal = named + parsed.failure().reason;
    return std::nullopt;
}

// The labels file as --labels takes it and the league file as --league does.
void takeFiles(Session& session, season::BookOptions& options, const Given& labels,
               const Given& league) {
    if (auto parsed = takeFile<std::vector<season::ColumnLabel>>(
            session, labels, season::largestLabelsFile, season::labelsTooLarge,
            [](std::string_view text) { return season::parseLabels(text); }))
        options.labels = std::move(*parsed);
    options.league = takeFile<season::League>(
        session, league, season::largestLeagueFile, season::leagueTooLarge,
        [&](std::string_view text) { return season::parseLeague(text, league.name); });
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The zip's entries: every file offered, each name once (the first), and a
// line for each file left out.
struct ZipPlan {
    std::vector<const Offered*> entries;
    std::vector<std::string> left;
};

ZipPlan zipPlan(const Session& session) {
    ZipPlan plan;
    std::unordered_map<std::string_view, const Offered*> first;
    for (const Offered& file : session.offered) {
        const auto [at, isNew] = first.try_emplace(file.name, &file);
        if (isNew) {
            plan.entries.push_back(&file);
            continue;
        }
        const std::string held =
            at->second->from.empty() ? "the season book" : shownName(at->second->from);
        const std::string from = file.from.empty() ? "the season book" : shownName(file.from);
        plan.left.push_back(from + " gives " + std::string(file.name) + " as " + held +
                            " does; the zip holds " + held + "'s");
    }
    return plan;
}

// The league's logos for the website, from the files given, into the
// session; false after saying why there is none (the first logo not given,
// unread or refused, as the command line stops at it).
bool siteLogosOf(Session& session, Reply& reply) {
    const std::optional<season::League>& league = session.options->league;
    if (!league) return true;
    std::optional<Failure> failure;
    for (const std::string& path : season::logoPaths(*league))
        for (const auto& [unread, why] : session.logosUnread)
            if (!failure && unread == path)
                failure = Failure{
                    Failure::Kind::Open, path, "this browser cannot read it (" + why + ")", {}};
    if (!failure) {
        Result<std::vector<season::SiteLogo>> logos = season::siteLogos(*league, session.logoFiles);
        if (logos)
            session.logos = std::move(*logos);
        else
            failure = logos.failure();
    }
    session.logoFiles.clear();
    session.logosUnread.clear();
    if (failure)
        reply.add(Tag::Failure, "No website: " + shownName(failure->path) + ": " + failure->reason);
    return !failure;
}

// The season book of the inputs counted, as quillorn-cli season makes it of
// files of those names with --emulator, --title, --labels and --league: made
// of two games or more; a refused labels or league file refuses it, as on the
// command line.
void book(Session& session, Reply& reply) {
    if (!session.refusal.empty()) {
        reply.add(Tag::Failure, session.refusal);
        return;
    }
    if (!session.count) return;
    const std::span<const std::string_view> names = session.names;
    season::SeasonBook made = session.count->finish(names);
    if (made.games < 2) {
        session.count.reset();
        return;
    }
    session.games = made.games;
    session.siteOffered = siteLogosOf(session, reply);
    session.bookFiles = std::move(made.files);
    for (const season::BookFile& file : session.bookFiles) {
        reply.addFile(file.name, file.bytes);
        session.offered.push_back({file.name, "", file.bytes});
    }
    for (const season::BookMessage& message : made.messages)
        reply.add(season::isWarning(message.problem()) ? Tag::Warning : Tag::Failure,
                  bookMessageLine(message, names, *session.choice, listChoiceWords));
}

}  // namespace
}  // namespace quillorn::web

using quillorn::web::Reply;
using quillorn::web::Session;

// Memory for the page to copy a file into: 0 when the module has no more.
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

// The most of a labels file that is read: a file longer than this is
// refused, so the page reads no more than one byte past it.
QUILLORN_EXPORT("quillorn_labels_largest") std::size_t quillorn_labels_largest() {
    return quillorn::season::largestLabelsFile;
}

// The most of a league file that is read, as of a labels file.
QUILLORN_EXPORT("quillorn_league_largest") std::size_t quillorn_league_largest() {
    return quillorn::season::largestLeagueFile;
}

// A run under an --emulator name (and --partial), with the book's title, its
// labels file and its league file (each: its name, empty for none; its
// bytes, or why the browser could not read it).
QUILLORN_EXPORT("quillorn_begin")
Session* quillorn_begin(const char* emulator, std::size_t emulatorSize, int partial,
                        const char* title, std::size_t titleSize, const char* labelsName,
                        std::size_t labelsNameSize, const std::uint8_t* labels,
                        std::size_t labelsSize, const char* labelsUnread,
                        std::size_t labelsUnreadSize, const char* leagueName,
                        std::size_t leagueNameSize, const std::uint8_t* league,
                        std::size_t leagueSize, const char* leagueUnread,
                        std::size_t leagueUnreadSize) {
    using namespace quillorn::web;
    auto* session = new Session;
    session->emulator = std::string(textAt(emulator, emulatorSize));
    session->choice = quillorn::readingChoice(session->emulator, partial != 0);
    quillorn::season::BookOptions options;
    options.title = std::string(textAt(title, titleSize));
    takeFiles(*session, options,
              {textAt(labelsName, labelsNameSize), bytesAt(labels, labelsSize),
               textAt(labelsUnread, labelsUnreadSize)},
              {textAt(leagueName, leagueNameSize), bytesAt(league, leagueSize),
               textAt(leagueUnread, leagueUnreadSize)});
    if (session->choice && session->refusal.empty()) {
        options.choice = *session->choice;
        options.keepGames = true;  // for the book's website
        session->options = options;
        session->count.emplace(
            std::move(options), [session](const quillorn::season::BookMessage& message) {
                namespace about = quillorn::season::about;
                if (const auto* unreadable = std::get_if<about::Unreadable>(&message.what))
                    session->unreadable = unreadable->failure;
            });
    }
    return session;
}

// The most of a logo file that is read, as of a labels file.
QUILLORN_EXPORT("quillorn_logo_largest") std::size_t quillorn_logo_largest() {
    return quillorn::season::largestLogo;
}

// A logo file given for the league file's website (its name, without a
// folder; its bytes, or why the browser could not read it), before the run's
// files: the logo of every logo path of the league file whose last part
// (after its last / or \) is the file's name, unless a file was given for
// it before. Any other file is left unread.
QUILLORN_EXPORT("quillorn_logo")
void quillorn_logo(Session* session, const char* name, std::size_t nameSize,
                   const std::uint8_t* bytes, std::size_t size, const char* unread,
                   std::size_t unreadSize) {
    using namespace quillorn::web;
    if (!session->options || !session->options->league) return;
    const std::string_view fileName = textAt(name, nameSize);
    const auto given = [&](const std::string& path) {
        for (const auto& file : session->logoFiles)
            if (file.name == path) return true;
        for (const auto& file : session->logosUnread)
            if (file.first == path) return true;
        return false;
    };
    for (const std::string& path : quillorn::season::logoPaths(*session->options->league)) {
        if (quillorn::season::baseName(path) != fileName || given(path)) continue;
        if (unreadSize > 0)
            session->logosUnread.emplace_back(path, std::string(textAt(unread, unreadSize)));
        else
            session->logoFiles.push_back(
                {path, std::string(textAt(reinterpret_cast<const char*>(bytes), size))});
    }
}

// One file of the run, its bytes in memory from quillorn_alloc, which this
// frees: read once, for its own files and for the book (a save state's two
// files, name and bytes, and what is said of it; or a note that its rows go
// into the book; or why it is neither).
QUILLORN_EXPORT("quillorn_add")
Reply* quillorn_add(Session* session, const char* name, std::size_t nameSize, std::uint8_t* bytes,
                    std::size_t size) {
    using namespace quillorn::web;
    using quillorn::season::RowKind;
    const std::unique_ptr<std::uint8_t, FreeMemory> held(bytes);
    auto* reply = new Reply;
    ++session->given;
    if (!session->choice) {
        reply->add(Tag::Failure, quillorn::shownName(textAt(name, nameSize)) + ": " +
                                     quillorn::unknownEmulatorWords(session->emulator));
        return reply;
    }
    const std::string_view fileName = session->kept.keep(textAt(name, nameSize));
    const quillorn::season::SeasonInput input{fileName, bytesAt(held.get(), size)};
    const std::size_t readBefore = session->states;
    RowKind kind = RowKind::None;
    const auto show = [&](const quillorn::ReadState& read, quillorn::GameFiles& files) {
        showState(*session, fileName, read, files, *reply);
    };
    session->unreadable.reset();
    if (session->count) {
        const auto index = static_cast<std::uint32_t>(session->names.size());
        session->names.push_back(fileName);
        session->givenAt.push_back(static_cast<std::uint32_t>(session->given - 1));
        kind = session->count->add(index, input, show);
    } else {
        // No book to count (its labels or league refused): each file read for its own files alone.
        kind = quillorn::season::firstRowKind(
            std::string_view(reinterpret_cast<const char*>(held.get()), size));
        if (kind == RowKind::None) {
            quillorn::Result<quillorn::SaveState> state =
                quillorn::openSaveState(*input.bytes, *session->choice);
            if (state) {
                const quillorn::ReadState read = quillorn::readState(std::move(*state), fileName);
                quillorn::GameFiles files =
                    quillorn::renderFiles(read.state, read.game, quillorn::PlayerFile::Written);
                show(read, files);
            } else
                session->unreadable = state.failure();
        }
    }
    if (kind != RowKind::None) {
        ++session->rows;
        reply->add(Tag::Note, std::string("a ") + (kind == RowKind::Player ? "player" : "team") +
                                  " file: its rows go into the season book");
    } else if (session->states == readBefore && session->unreadable) {
        reply->add(Tag::Failure,
                   quillorn::failureLine(fileName, *session->unreadable, *session->choice,
                                         quillorn::listChoiceWords));
    }
    return reply;
}

// Once every file is added: the files to hand again to quillorn_take_back, in
// this order, each as a Note of its place among the files given (0, 1, 2...):
// those that gave a game refused after it was counted. Mostly none.
QUILLORN_EXPORT("quillorn_to_reread") Reply* quillorn_to_reread(const Session* session) {
    using namespace quillorn::web;
    auto* reply = new Reply;
    if (session->count)
        for (const std::uint32_t index : session->count->toReread())
            reply->add(Tag::Note, std::to_string(session->givenAt[index]));
    return reply;
}

// A file of quillorn_to_reread handed again (the file given at place given),
// its bytes from quillorn_alloc, which this frees: the rows of its refused
// games taken back out of the book. One not handed again leaves no book.
QUILLORN_EXPORT("quillorn_take_back")
void quillorn_take_back(Session* session, std::uint32_t given, std::uint8_t* bytes,
                        std::size_t size) {
    using namespace quillorn::web;
    const std::unique_ptr<std::uint8_t, FreeMemory> held(bytes);
    if (!session->count) return;
    for (std::uint32_t index = 0; index < session->givenAt.size(); ++index) {
        if (session->givenAt[index] != given) continue;
        session->count->takeBack(index, {session->names[index], bytesAt(held.get(), size)});
        return;
    }
}

// A file the page could not hand over: the browser could not read it
// (reason: the browser's words), or the module has no memory for it.
QUILLORN_EXPORT("quillorn_add_unread")
Reply* quillorn_add_unread(Session* session, const char* name, std::size_t nameSize, int why,
                           const char* reason, std::size_t reasonSize) {
    using namespace quillorn::web;
    ++session->given;
    std::string line = quillorn::shownName(textAt(name, nameSize)) + ": ";
    if (static_cast<Unread>(why) == Unread::TooLarge)
        line += "too large for this page's memory";
    else
        line += "this browser cannot read it (" + std::string(textAt(reason, reasonSize)) + ")";
    auto* reply = new Reply;
    reply->add(Tag::Failure, line);
    return reply;
}

// The end of the run's files: the season book's files and what is said of
// them (when it counts two games or more, or its labels or league file is
// refused), the
// line that sums the run up, and what the zip will hold.
QUILLORN_EXPORT("quillorn_finish") Reply* quillorn_finish(Session* session) {
    using namespace quillorn::web;
    auto* reply = new Reply;
    if (!session->finished) book(*session, *reply);
    session->finished = true;
    const std::size_t notRead = session->given - session->states - session->rows;
    std::string summary = session->given == 0
                              ? std::string("Choose save states to begin.")
                              : counted(session->given, "file", "files") +
                                    " given: " + std::to_string(session->states) +
                                    " read as save states, " + std::to_string(session->rows) +
                                    " as rows, " + std::to_string(notRead) + " not read.";
    if (session->games > 0)
        summary += " The season book counts " + std::to_string(session->games) + " games.";
    else if (!session->refusal.empty())
        summary += " No season book: " + session->refusal + ".";
    reply->add(Tag::Summary, summary);
    const ZipPlan plan = zipPlan(*session);
    if (!plan.entries.empty())
        reply->add(Tag::ZipNote,
                   "every file above (" + std::to_string(plan.entries.size()) + ") in one zip.");
    if (!plan.left.empty())
        reply->add(Tag::ZipNote, counted(plan.left.size(), "file", "files") +
                                     " left out, each of a name the zip already holds");
    for (const std::string& left : plan.left) reply->add(Tag::Left, left);
    if (session->siteOffered)
        reply->add(Tag::SiteNote,
                   "the book's website: every page and its style sheet in one zip, in a folder " +
                       std::string(quillorn::season::siteFolderName) +
                       "/ to open or post as it is.");
    return reply;
}

// A save state's file handed back for the zip, its bytes in memory from
// quillorn_alloc, which this keeps until quillorn_zip: every file that
// quillorn_add gave, in the order given, before quillorn_zip.
QUILLORN_EXPORT("quillorn_zip_file")
void quillorn_zip_file(Session* session, std::uint8_t* bytes, std::size_t size) {
    session->handed.push_back(
        {std::unique_ptr<std::uint8_t, quillorn::web::FreeMemory>(bytes), size});
}

// The zip of the run's files (quillorn_finish said what it holds), the save
// states' files as handed back, stamped with the time given: the zip as a
// file (quillorn-files.zip), or a Failure (also when a file was not handed
// back). The files handed back are let go.
QUILLORN_EXPORT("quillorn_zip")
Reply* quillorn_zip(Session* session, int year, int month, int day, int hour, int minute,
                    int second) {
    using namespace quillorn::web;
    auto* reply = new Reply;
    const std::vector<Handed> handed = std::move(session->handed);
    session->handed.clear();
    // Each offered file's bytes, by its place: the book's as kept, a save state's as handed back.
    const std::vector<Offered>& offered = session->offered;
    std::vector<std::string_view> bytes(offered.size());
    std::size_t next = 0;
    bool whole = true;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (offered[i].from.empty()) {
            bytes[i] = offered[i].bytes;
        } else if (next < handed.size()) {
            const Handed& got = handed[next++];
            bytes[i] = {reinterpret_cast<const char*>(got.bytes.get()), got.size};
        } else {
            whole = false;
        }
    }
    std::optional<std::string> zip;
    if (whole && next == handed.size()) {
        std::vector<ZipEntry> entries;
        for (const Offered* file : zipPlan(*session).entries)
            entries.push_back({file->name, bytes[static_cast<std::size_t>(file - offered.data())]});
        zip = zipOf(entries, {year, month, day, hour, minute, second});
    }
    if (zip)
        reply->addFile("quillorn-files.zip", *zip);
    else
        reply->add(Tag::Failure, "the zip could not be made");
    return reply;
}

// The zip of the season book's website (quillorn_finish said there is one),
// made now, each page as it is rendered, stamped with the time given: the zip
// as a file (quillorn-site.zip) holding the folder site/, or a Failure.
QUILLORN_EXPORT("quillorn_site_zip")
Reply* quillorn_site_zip(const Session* session, int year, int month, int day, int hour, int minute,
                         int second) {
    using namespace quillorn::web;
    namespace season = quillorn::season;
    auto* reply = new Reply;
    std::optional<std::string> zip;
    if (session->siteOffered) {
        quillorn::Result<season::SiteTemplates> templates = season::SiteTemplates::parse();
        if (templates) {
            ZipWriter writer({year, month, day, hour, minute, second});
            const std::string folder = std::string(season::siteFolderName) + "/";
            season::SeasonSite(*session->count, *session->options, session->logos)
                .render(*templates, [&](const season::BookFile& file) {
                    writer.add(folder + file.name, file.bytes);
                });
            zip = writer.finish();
        }
    }
    if (zip)
        reply->addFile("quillorn-site.zip", *zip);
    else
        reply->add(Tag::Failure, "the website's zip could not be made");
    return reply;
}

QUILLORN_EXPORT("quillorn_end") void quillorn_end(Session* session) {
    delete session;
}
