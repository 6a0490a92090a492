// Every message of the book, made here and nowhere else: what each problem
// of an input keeps of it (see Problem in season_core.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/failure.h"
#include "season/season_book.h"
#include "season/season_core.h"
#include "season/season_rows.h"

namespace quillorn::season::messages {

// An input that cannot be opened or read, or is no save state.
BookMessage unreadable(std::uint32_t input, Failure failure);
// A save state that ends before any of the game's data.
BookMessage noGameData(std::uint32_t input);
// A save state's team names that its rows cannot be read back with.
BookMessage namesUnreadable(std::uint32_t input, const GameId& game);
// Team names that make no game: why, and of which team (1 or 2; 0 for both).
BookMessage junkNames(std::uint32_t input, const GameId& game, JunkKind fault, int team);
// A save state's data warning (dataWarnings), and how its game number was
// made from its name (numberNote).
BookMessage dataWarning(std::uint32_t input, std::string warning);
BookMessage numberNote(std::uint32_t input, std::string note);

// A line of a rows file that is longer than any row, or no row at all.
BookMessage lineTooLong(std::uint32_t input, std::int64_t line);
BookMessage notARow(std::uint32_t input, std::int64_t line);
// Rows that make no game, as feedPlayerRow or feedTeamRow broke them.
BookMessage brokenRows(std::uint32_t input, std::int64_t line, const FeedResult& fed);
// A file that ends after count of the of rows of a game.
BookMessage cutShort(std::uint32_t input, int count, int of);

// What became of a game's rows (its team or player rows), when it is to be
// told. A later copy of a game refused for its score is told the score's
// problem again; of one whose copies disagree, RefusedBefore.
std::optional<BookMessage> added(std::uint32_t input, const AddResult& added, const GameId& game,
                                 RowKind rows);
// An input that no longer holds the rows of a game counted from it, read
// again to take them back out of the totals: the book is not made.
BookMessage changedSinceRead(std::uint32_t input, std::string_view name, const GameId& game);

// The league's result of a game (its note) in place of the one counted.
BookMessage resultEntered(const GameId& game, std::string_view note);
// A team that plays but is in no division of the league.
BookMessage teamApart(std::string_view team);

// No game at all was counted.
BookMessage nothingCounted();

}  // namespace quillorn::season::messages
