// From a save state's path and the user's choice to what the rows read: the
// file at fixed offsets, or the game's memory found by walking its format.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/formats/save_state_formats.h"
#include "input/read_only_file.h"
#include "input/save_state_reader.h"
#include "input/source_profile.h"

namespace quillorn {

// How the user said the save state is to be read.
enum class SourceWay {
    // An emulator's button (or --emulator with its name): a file that begins
    // with a known signature and walks cleanly is read by its format; any
    // other file at the profile's fixed offsets, with the size override.
    Profile,
    // Offsets of the user's own: always these, never walked, no override.
    Offsets,
    // A save-state format (none named: the one its signature shows); a file
    // that is not of it is refused.
    Format,
};

struct SourceChoice {
    SourceWay way = SourceWay::Profile;
    SourceProfile profile{};                     // Profile
    DataOffsets offsets{};                       // Offsets
    std::optional<formats::StateFormat> format;  // Format; empty: by signature
    bool partial = false;                        // AAA and BBB instead of the team names

    friend bool operator==(const SourceChoice&, const SourceChoice&) = default;
};

// A button's profile; a profile without team names is a Partial one.
constexpr SourceChoice profileChoice(SourceProfile profile) {
    return {SourceWay::Profile, profile, {}, std::nullopt, profile.teamNamesOffset == 0};
}
constexpr SourceChoice offsetsChoice(DataOffsets offsets) {
    return {SourceWay::Offsets, {}, offsets, std::nullopt, offsets.teamNamesOffset == 0};
}
constexpr SourceChoice formatChoice(std::optional<formats::StateFormat> format) {
    return {SourceWay::Format, {}, {}, format, false};
}
// The same choice with the placeholders AAA and BBB.
constexpr SourceChoice partialChoice(SourceChoice choice) {
    choice.partial = true;
    choice.profile = partialProfile(choice.profile);
    choice.offsets.teamNamesOffset = 0;
    return choice;
}

// One name the user may give for a choice: the three emulators' profiles,
// each format the readers know, and "auto".
struct NamedChoice {
    std::string name;  // lower case
    SourceChoice choice;
};
std::vector<NamedChoice> namedChoices();
// The choice of a name in any case, or nothing.
std::optional<SourceChoice> choiceNamed(std::string_view name);

// Files up to this size are read whole, once, and walked in memory; larger
// ones are read a little at a time, so no file costs more memory than this.
inline constexpr std::int64_t wholeFileLimit = std::int64_t{1} << 20;

// A save state opened under a choice, from its opening to the end of the run.
// It keeps its file open, if it has one, until it is destroyed.
class SaveStateSource {
  public:
    SaveStateSource(const std::string& path, const SourceChoice& choice);
    // The same over bytes in memory, which must outlive the source.
    SaveStateSource(std::span<const std::uint8_t> bytes, const SourceChoice& choice);
    SaveStateSource(const SaveStateSource&) = delete;
    SaveStateSource& operator=(const SaveStateSource&) = delete;

    // Empty when the source can be read; else what is wrong with the file.
    const std::string& failure() const { return failure_; }
    bool ok() const { return failure_.empty(); }
    // The failure is a file of no known format, where a format was asked for.
    bool noSignature() const { return noSignature_; }

    // What the rows read: the file's bytes, or the game's memory in the
    // images' flat layout. Only when ok().
    SaveStateReader& reader() { return reader_; }
    const SaveStateReader& reader() const { return reader_; }
    // Where in it the rows find the game's data.
    const DataOffsets& offsets() const { return offsets_; }
    bool partial() const { return partial_; }
    // The format walked, when the game's memory was found by one.
    const std::optional<formats::StateFormat>& format() const { return format_; }
    // Why a file that begins with a known signature was read at fixed
    // offsets after all; empty otherwise.
    const std::string& walkFailure() const { return walkFailure_; }
    // The file's size in bytes.
    std::int64_t fileSize() const { return fileSize_; }

  private:
    void settle(std::span<const std::uint8_t> bytes, const SourceChoice& choice);
    void settleLarge(const std::string& path, const SourceChoice& choice);
    bool walk(formats::ByteSource& source, const SourceChoice& choice);
    void readAtFixedOffsets(const SourceChoice& choice);

    std::string failure_;
    bool noSignature_ = false;
    SaveStateReader reader_;
    DataOffsets offsets_{};
    bool partial_ = false;
    std::optional<formats::StateFormat> format_;
    std::string walkFailure_;
    std::int64_t fileSize_ = 0;

    ReadOnlyFile file_;                      // open for the source's life
    std::unique_ptr<std::uint8_t[]> bytes_;  // a small file, read whole
    std::unique_ptr<formats::MemoryImages> images_;
};

// Opens path (or reads bytes) under choice; see SaveStateSource.
inline SaveStateSource openSaveState(const std::string& path, const SourceChoice& choice) {
    return SaveStateSource(path, choice);
}
inline SaveStateSource openSaveState(std::span<const std::uint8_t> bytes,
                                     const SourceChoice& choice) {
    return SaveStateSource(bytes, choice);
}

}  // namespace quillorn
