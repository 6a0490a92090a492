// The season counted input by input: each input's games added up (or taken
// back out), and what became of each told as a message.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "season/season_book.h"
#include "season/season_core.h"
#include "season/season_input.h"

namespace quillorn::season {

// One book's count as it goes: the season, the messages so far, and the
// rows of the game being read (reused from one input to the next).
class Counting : public InputReading {
  public:
    Counting(BookOptions options, std::function<void(const BookMessage&)> onMessage);

    // Counts the input at index, read through readInput.
    void count(std::uint32_t index, const SeasonInput& input);
    // Reads the input at index again and takes the player rows of the games
    // refused since they were counted from it back out of the totals. Of
    // what it meets, only a failure to read it is told.
    void takeBack(std::uint32_t index, const SeasonInput& input);
    // Whether a failure was told when the input at index was read again.
    bool failedAgain(std::uint32_t index) const;

    void tell(BookMessage message);

    const BookOptions options;
    Season season;
    SeasonBook result;

  private:
    void rowsBegin(RowKind kind) override;
    void rowsLine(std::string_view line) override;
    void rowsEnd() override;
    void rowsFailed(Failure failure) override;
    void saveState(Result<SaveState> state) override;

    // Whether a game's names make a game; else told.
    bool namesMakeAGame(const GameId& game);
    void addTeam(const TeamGame& game);
    void addPlayer(const PlayerGame& game);
    // A line that is no row breaks the game so far.
    void broke(BookMessage message);
    void fed(const FeedResult& result);

    std::function<void(const BookMessage&)> onMessage_;
    std::uint32_t input_ = 0;
    std::string_view name_;
    PlayerGame playerGame_;
    TeamGame teamGame_;
    // The rows file being read: its kind, its line's number, and whether the
    // last line broke a game (one message for a run of lines that make none).
    bool takingBack_ = false;
    std::vector<std::uint32_t> failedAgain_;  // inputs whose second read failed
    RowKind kind_ = RowKind::None;
    std::int64_t line_ = 0;
    bool lastBroken_ = false;
};

}  // namespace quillorn::season
