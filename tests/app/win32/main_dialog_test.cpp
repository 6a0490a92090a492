// mainDialogProc's answer to each message, on dialogs made from the program's
// own template, with scripted runs and file choices.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/main_dialog.h"
#include "app/win32/resource.h"
#include "input/source_profile.h"
#include "run/notice_text.h"
#include "support/scripted_chooser.h"
#include "support/test_support.h"
#include "test_dialog.h"
#include "win32_test_support.h"

namespace quillorn {

// Readable profiles in failure messages.
void PrintTo(const SourceProfile& p, std::ostream* out) {
    *out << "{kind " << static_cast<int>(p.kind) << ", names " << p.offsets.teamNamesOffset
         << ", players " << p.offsets.playerBlockOffset << ", score " << p.offsets.scoreOffset
         << ", extra " << p.offsets.extraOffset << "}";
}

namespace win32 {
namespace {

using testing::MainTemplate;
using testing::TestDialog;

// What one call of the run was given. The chooser is kept as a pointer so that a test can check
// that it is the very object in the context, not an equal one.
struct RunCall {
    FileChooser* chooser;
    WindowHandle owner;
    SourceProfile profile;
};

// One message with the window it was shown for. The defaulted comparison lets a test compare the
// whole list of messages at once, which checks their number, order, owner and text together.
struct Told {
    HWND owner;
    std::string text;
    friend bool operator==(const Told&, const Told&) = default;
};

// Answers every question with cancel, and counts them.
struct CancellingChooser final : FileChooser {
    std::vector<WindowHandle> owners;
    // An empty optional is how a chooser reports that the user cancelled.
    std::optional<std::string> chooseInput(WindowHandle owner) override {
        owners.push_back(owner);
        return std::nullopt;
    }
    std::optional<std::string> chooseOutput(WindowHandle owner, const std::string&) override {
        owners.push_back(owner);
        return std::nullopt;
    }
};

// A dialog context whose runs and messages are recorded instead of done.
struct Recorder {
    CancellingChooser chooser;
    // The run callback reads this at each call, so a test may set it after the Recorder is built.
    // Left as it is, it holds neither a failure nor a warning, and the dialog then tells nothing.
    RunReport report;  // what each run returns
    std::vector<RunCall> runs;
    std::vector<Told> told;
    // Both callbacks keep this, so a Recorder must not be copied or moved, and it has to outlive
    // the dialog that uses its context. The tests declare it before their TestDialog for that
    // reason.
    MainDialogContext context{chooser,
                              [this](FileChooser& c, WindowHandle owner, SourceProfile profile) {
                                  runs.push_back({&c, owner, profile});
                                  return report;
                              },
                              [this](HWND owner, const std::string& text) {
                                  told.push_back({owner, text});
                              }};
};

// Packs wParam as WM_COMMAND carries it: the id in the low word, the notification code in the high
// word. BN_CLICKED is 0, so command(1001) is 0x3E9, while command(1001, 0xFFFF) is 0xFFFF03E9.
constexpr WPARAM command(std::uint16_t id, std::uint16_t notification = BN_CLICKED) {
    return MAKEWPARAM(id, notification);
}

// Ids 1000 to 1002 stand for the three emulators and 1003 to 1005 for their partial profiles in
// the same order. Each case gets a new recorder and dialog, so one run in the list means that this
// one message started it.
TEST(MainDialog, EachExtractionIdRunsOnceWithItsProfile) {
    const struct {
        WPARAM wParam;
        LPARAM lParam;
        SourceProfile profile;
    } cases[] = {
        {command(1000), 0, nesticleProfile},
        {command(1001), 0, nestopiaProfile},
        {command(1002), 0, virtuanesProfile},
        {command(1003), 0, partialProfile(nesticleProfile)},
        {command(1004), 0, partialProfile(nestopiaProfile)},
        {command(1005), 0, partialProfile(virtuanesProfile)},
        // Neither the notification code nor lParam matters.
        {command(1001, 0xFFFF), 0x5555, nestopiaProfile},
        {command(1005, 1), -1, partialProfile(virtuanesProfile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("wParam " + std::to_string(c.wParam));
        Recorder recorder;
        TestDialog dialog(recorder.context);
        ASSERT_NE(dialog.get(), nullptr);
        EXPECT_EQ(dialog.send(WM_COMMAND, c.wParam, c.lParam), TRUE);
        ASSERT_EQ(recorder.runs.size(), 1u);
        EXPECT_EQ(recorder.runs[0].chooser, &recorder.chooser);
        // The owner has to be the dialog itself, so that the file dialogs opened during a run
        // belong to it.
        EXPECT_EQ(recorder.runs[0].owner, dialog.get());
        EXPECT_EQ(recorder.runs[0].profile, c.profile);
        EXPECT_TRUE(IsWindowVisible(dialog.get()));  // still open
        EXPECT_TRUE(recorder.told.empty());
    }
}

// Both clicks go to one dialog, unlike in the table above, so anything the first run left behind
// or changed in the profile would show in the second.
TEST(MainDialog, TheSameButtonTwiceRunsTwiceWithTheSameProfile) {
    Recorder recorder;
    TestDialog dialog(recorder.context);
    dialog.send(WM_COMMAND, command(1002));
    dialog.send(WM_COMMAND, command(1002));
    ASSERT_EQ(recorder.runs.size(), 2u);
    EXPECT_EQ(recorder.runs[0].profile, virtuanesProfile);
    EXPECT_EQ(recorder.runs[1].profile, virtuanesProfile);
}

TEST(MainDialog, OtherCommandIdsDoNothing) {
    // 999 and 1007 lie just outside the range in use, 1000 to 1006. IDOK and IDCANCEL are what
    // Enter and Escape send. The answer is still TRUE: every WM_COMMAND counts as handled, also
    // one that starts nothing.
    for (const std::uint16_t id : {999, 1007, IDOK, IDCANCEL, 0, 0xFFFF, 2000}) {
        SCOPED_TRACE("id " + std::to_string(id));
        Recorder recorder;
        TestDialog dialog(recorder.context);
        EXPECT_EQ(dialog.send(WM_COMMAND, command(id)), TRUE);
        EXPECT_TRUE(recorder.runs.empty());
        EXPECT_TRUE(IsWindowVisible(dialog.get()));
    }
}

TEST(MainDialog, ExitAndCloseEndTheDialogWithoutARun) {
    // 1006 is the Exit button. WM_CLOSE is what the close box and the system menu lead to.
    const struct {
        UINT message;
        WPARAM wParam;
    } cases[] = {{WM_COMMAND, command(1006)}, {WM_CLOSE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.message));
        Recorder recorder;
        TestDialog dialog(recorder.context);
        EXPECT_EQ(dialog.send(c.message, c.wParam), TRUE);
        EXPECT_TRUE(recorder.runs.empty());
        // EndDialog does not destroy the window at once, so the handle can still be asked here.
        EXPECT_FALSE(IsWindowVisible(dialog.get()));  // EndDialog hides it
    }
}

TEST(MainDialog, EveryOtherMessageAnswersFalse) {
    for (const UINT message : {WM_INITDIALOG, WM_NULL, WM_TIMER, WM_SIZE, WM_USER, WM_APP}) {
        SCOPED_TRACE("message " + std::to_string(message));
        Recorder recorder;
        TestDialog dialog(recorder.context);
        // Each message carries the wParam of a Nesticle click, so a procedure that looked at the
        // id before the message would start a run and fail here. FALSE leaves the message to the
        // system's own handling.
        EXPECT_EQ(dialog.send(message, command(1000), 0), FALSE);
        EXPECT_TRUE(recorder.runs.empty());
        EXPECT_TRUE(IsWindowVisible(dialog.get()));
    }
}

// These two helpers fill a FileResult in its order of outcome, path and reason. A successful
// result has an empty reason.
FileResult failed(std::string path, std::string reason) {
    return {FileOutcome::Failed, std::move(path), std::move(reason)};
}
FileResult done(std::string path) {
    return {FileOutcome::Done, std::move(path), {}};
}

TEST(MainDialog, AFailedOrDoubtfulRunIsToldInOneMessageOwnedByTheDialog) {
    // The members stand in the order save state, player file, team file, warnings. An empty pair
    // of braces for a file means that it was not attempted, and nothing is told about it.
    const RunReport warned{
        done("C:\\a.st0"), done("C:\\p.txt"), {}, {"team 2's abbreviation is empty"}};
    const RunReport failedAndWarned{done("C:\\a.st0"),
                                    failed("C:\\p.txt", "Disk full"),
                                    {},
                                    {"team 2's abbreviation is empty"}};
    // The expected messages are built with failureText and warningText, so this table checks when
    // each part is told and how the two are joined, with failures first and a blank line between.
    // The wording itself is checked in WarningsAreToldAfterTheFailuresInTheOneMessage.
    const struct {
        RunReport report;
        std::string told;  // empty: nothing
    } cases[] = {
        {{}, ""},  // the save state was cancelled
        {{done("C:\\a.st0"), done("C:\\p.txt"), {}, {}}, ""},
        {{failed("C:\\a.st0", "No such file"), {}, {}, {}},
         failureText({failed("C:\\a.st0", "No such file"), {}, {}, {}})},
        {{done("C:\\a.st0"), {}, failed("C:\\t.txt", "Disk full"), {}},
         failureText({done("C:\\a.st0"), {}, failed("C:\\t.txt", "Disk full"), {}})},
        {warned, warningText(warned)},
        {failedAndWarned, failureText(failedAndWarned) + "\n\n" + warningText(failedAndWarned)},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        recorder.report = c.report;
        TestDialog dialog(recorder.context);
        EXPECT_EQ(dialog.send(WM_COMMAND, command(1004)), TRUE);
        if (!c.told.empty()) {
            EXPECT_EQ(recorder.told, (std::vector<Told>{{dialog.get(), c.told}}));
        } else {
            // With nothing to tell there must be no call at all, not a call with an empty text.
            EXPECT_TRUE(recorder.told.empty());
        }
    }
}

TEST(MainDialog, ARunThatThrowsIsToldAndTheDialogStaysOpen) {
    Recorder recorder;
    // The recorder's own run cannot throw, so this context replaces it and borrows the recorder's
    // chooser and tell. The exception has to be caught inside the dialog procedure: Windows calls
    // that procedure, and a C++ exception must not pass through the system's code.
    MainDialogContext context{recorder.chooser,
                              [](FileChooser&, WindowHandle, SourceProfile) -> RunReport {
                                  throw std::runtime_error("out of memory");
                              },
                              recorder.context.tell};
    TestDialog dialog(context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1000)), TRUE);
    EXPECT_EQ(recorder.told,
              (std::vector<Told>{{dialog.get(), "The extraction stopped:\nout of memory"}}));
    EXPECT_TRUE(IsWindowVisible(dialog.get()));
}

// The whole way through runExtraction and its files, with scripted choices.
using test::ScriptedChooser;

// A fresh folder under the temporary folder, removed afterwards.
class TempFolder {
  public:
    // The name holds just the process id, so two of these must not exist at once in one process:
    // they would share a folder, and the first to go would delete it for the other. Removing it
    // first clears what an earlier process with the same id may have left.
    TempFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path_ = std::filesystem::path(base) /
                ("quillorn-test-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // The overload with an error code does not throw when a file is still in use. An exception
    // leaving a destructor would end the whole test program.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Builds the path and creates nothing, so a name such as missing\\player.txt gives a path in a
    // folder that does not exist. The failure tests depend on this.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            found.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted to be compared with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string. Binary mode keeps CR LF as it is on disk.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// game7.st0 in folder, with no signature: 20000 bytes, each of them 1.
// What the message after a run of writeOnesState's file says of its name,
// game7.st0, which does not end in two digits.
std::string game7Notice(const std::string& saveState) {
    // For game7.st0 the two characters are e and 7. The e counts as 0, which gives 07, told as 7.
    return "The game number comes from the save state's name:\n" + saveState +
           "\n- the game number 7 was made from \"e7\", the two characters before the file "
           "name's ending, a character that is not a digit counting as 0";
}

// With every byte the same, the values read are 1 at whichever offsets a button uses. The stream
// is a temporary that closes at the end of its statement, so the file is complete before its path
// is returned. The length covers the Nestopia offsets: no notice of an early end is expected for
// them below.
std::string writeOnesState(const TempFolder& folder) {
    const std::string saveState = folder.file("game7.st0");
    std::ofstream(saveState, std::ios::binary) << std::string(20000, '\x01');
    return saveState;
}

// Like Recorder, but with the program's own run, which reads and writes real files. Only the
// questions and the messages are replaced, so no window waits for a user. Here too the callback
// keeps this.
struct RealRun {
    ScriptedChooser chooser;
    std::vector<Told> told;
    MainDialogContext context{chooser, programContext().run,
                              [this](HWND owner, const std::string& text) {
                                  told.push_back({owner, text});
                              }};
};

TEST(MainDialog, ACancelledSaveStateShowsNothing) {
    RealRun run;
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1000)), TRUE);
    // No answers were set, which the scripted chooser gives as a cancel. One owner in the list
    // means one question: after a cancelled save state no output file is asked for.
    EXPECT_EQ(run.chooser.owners(), (std::vector<WindowHandle>{dialog.get()}));
    EXPECT_TRUE(run.told.empty());
}

TEST(MainDialog, ASaveStateThatCannotBeOpenedIsTold) {
    TempFolder folder;
    RealRun run;
    // The folder named missing is never created, so opening the file is bound to fail.
    const std::string missing = folder.file("missing\\week1.st0");
    run.chooser.answers = {missing};
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1001)), TRUE);
    EXPECT_EQ(run.chooser.owners(),
              (std::vector<WindowHandle>{dialog.get()}));  // no output asked for
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0].owner, dialog.get());
    // The reason after this head comes from the system and may differ between machines, so the
    // test checks that there is one and not what it says.
    const std::string head = "The save state could not be opened:\n" + missing + "\n";
    EXPECT_EQ(run.told[0].text.substr(0, head.size()), head);
    EXPECT_GT(run.told[0].text.size(), head.size());  // and why
}

TEST(MainDialog, RunsWriteBothFilesAndReplaceThemOnTheNextRun) {
    TempFolder folder;
    const std::string saveState = writeOnesState(folder);
    RealRun run;
    TestDialog dialog(run.context);

    // The second pass uses the same dialog and the same output paths, so its files must replace
    // those of the first. The script is set again for each pass because the lists checked below
    // must hold this pass alone.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass + 1));
        run.chooser.calls.clear();
        run.chooser.answers = {saveState, folder.file("player.txt"), folder.file("team.txt")};
        EXPECT_EQ(dialog.send(WM_COMMAND, command(1003)), TRUE);  // Nesticle, partial
        EXPECT_EQ(run.chooser.asked(), (std::vector<std::string>{"input", "7_AAA-BBB_player.txt",
                                                                 "7_AAA-BBB_team.txt"}));
        EXPECT_EQ(run.chooser.owners(), std::vector<WindowHandle>(3, dialog.get()));
        // A partial run uses the placeholders AAA and BBB and not the names in the file, so the
        // unreadable names of 0x01 bytes bring no warning here. The same file through a full
        // button does bring one.
        ASSERT_EQ(run.told.size(), 1u);  // nothing but how the game number was made
        EXPECT_EQ(run.told[0].text, game7Notice(saveState));
        run.told.clear();
        // 50 player lines, CR LF between them and none after the last.
        const std::string player = readAll(folder.file("player.txt"));
        EXPECT_EQ(std::count(player.begin(), player.end(), '\n'), 49);
        // The line starts with the placeholder team AAA, joined to QB1, and then the game number 7
        // from the file's name.
        EXPECT_EQ(player.substr(0, 9), "AAAQB1,7,");
        EXPECT_NE(player.back(), '\n');
        const std::string team = readAll(folder.file("team.txt"));
        EXPECT_EQ(std::count(team.begin(), team.end(), '\n'), 1);
        // Nothing else is left behind, no temporary file either.
        EXPECT_EQ(folder.names(),
                  (std::vector<std::string>{"game7.st0", "player.txt", "team.txt"}));
    }
}

TEST(MainDialog, OutputFilesThatCannotBeWrittenAreTold) {
    TempFolder folder;
    const std::string saveState = writeOnesState(folder);
    RealRun run;
    // Both paths fail, which shows that the run goes on to the team file after the player file has
    // failed and gathers both failures in one message.
    run.chooser.answers = {saveState, folder.file("missing\\player.txt"),
                           folder.file("missing\\team.txt")};
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1000)), TRUE);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0].owner, dialog.get());
    const std::string& text = run.told[0].text;
    EXPECT_EQ(text.find("The save state could not be opened"), std::string::npos);
    const std::size_t player =
        text.find("The player file could not be written:\n" + folder.file("missing\\player.txt"));
    const std::size_t team =
        text.find("The team file could not be written:\n" + folder.file("missing\\team.txt"));
    // And after them, in the same message, the names of 0x01 bytes.
    const std::size_t warning =
        text.find("The data read from this save state look wrong:\n" + saveState);
    // These checks must stand beside the order checks below: npos is the largest value of its
    // type, so a text that is missing would still count as coming after one that was found.
    EXPECT_NE(player, std::string::npos);
    EXPECT_NE(team, std::string::npos);
    EXPECT_NE(warning, std::string::npos);
    EXPECT_LT(player, team);
    EXPECT_LT(team, warning);
    // The save state is alone in the folder: the run neither created the missing folder nor left a
    // temporary file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"game7.st0"});
}

TEST(MainDialog, WarningsAreToldAfterTheFailuresInTheOneMessage) {
    // With both files done or not attempted and no warnings, both functions give an empty text,
    // which is the sign that there is nothing to tell.
    RunReport report{done("C:\\saves\\week3.st0"), done("C:\\p.txt"), {}, {}};
    EXPECT_EQ(warningText(report), "");
    EXPECT_EQ(noticeText(report), "");
    report.warnings = {"the file ends before the end of the score bytes",
                       "team 2's abbreviation is empty"};
    // Written out in full, unlike in the table of the test above, so a change of wording shows
    // here. Each warning has its own line and its own question about the emulator.
    const std::string warnings =
        "The data read from this save state look wrong:\nC:\\saves\\week3.st0\n"
        "- the file ends before the end of the score bytes (is it the right emulator?)\n"
        "- team 2's abbreviation is empty (is it the right emulator?)\n"
        "The files were written anyway.";
    EXPECT_EQ(warningText(report), warnings);
    EXPECT_EQ(noticeText(report), warnings);
    // A failure goes in front, and the part with the warnings stays as it was, the player file
    // still being done.
    report.teamFile = failed("C:\\t.txt", "Disk full");
    EXPECT_EQ(noticeText(report),
              "The team file could not be written:\nC:\\t.txt\nDisk full\n\n" + warnings);

    // Told once, owned by the dialog.
    Recorder recorder;
    recorder.report = report;
    TestDialog dialog(recorder.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1001)), TRUE);
    EXPECT_EQ(recorder.told, (std::vector<Told>{{dialog.get(), noticeText(report)}}));
}

// Today's save states through the buttons, the real run and files.
const std::filesystem::path formatsDir = QUILLORN_FORMATS_DIR;

// The file is a name under the states folder and also the beginning of the names of its two
// expected files, which keep the ending: fceux-raw_game15.fc2 leads to
// fceux-raw_game15.fc2_player.txt.
struct RealStateCase {
    const char* file;
    std::uint16_t id;
};

// Carries the parameter type and nothing else; each case makes its own folder, run and dialog.
class RealStateTest : public ::testing::TestWithParam<RealStateCase> {};

TEST_P(RealStateTest, TheButtonWalksTheStateToTheExpectedFiles) {
    const RealStateCase& c = GetParam();
    TempFolder folder;
    RealRun run;
    run.chooser.answers = {(formatsDir / "states" / c.file).string(), folder.file("player.txt"),
                           folder.file("team.txt")};
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(c.id)), TRUE);
    // These file names end in two digits, as in game21, so not even the notice about the game
    // number is due. If something is told after all, its text is printed with the failure.
    EXPECT_TRUE(run.told.empty()) << (run.told.empty() ? "" : run.told[0].text);
    std::string player =
        readAll((formatsDir / "expected" / (std::string(c.file) + "_player.txt")).string());
    std::string team =
        readAll((formatsDir / "expected" / (std::string(c.file) + "_team.txt")).string());
    // Checked before the comparison because a missing file reads as empty, and two empty texts
    // would be equal.
    ASSERT_FALSE(player.empty());
    if (c.id >= 1003) {  // a Partial button: the placeholders for the pattern's teams
        for (std::string* text : {&player, &team}) {
            for (const auto& [from, to] : {std::pair{"QLN", "AAA"}, std::pair{"FOX", "BBB"}}) {
                // The search goes on from the place just replaced. That ends because a placeholder
                // does not contain the name searched for, and the 3 fits since all four are three
                // letters long.
                for (std::size_t at = text->find(from); at != std::string::npos;
                     at = text->find(from, at))
                    text->replace(at, 3, to);
            }
        }
    }
    EXPECT_EQ(readAll(folder.file("player.txt")), player);
    EXPECT_EQ(readAll(folder.file("team.txt")), team);
}

// The same fceux file goes through buttons of all three emulators with one pair of expected files,
// which shows that its format decides where the data are read and not the button. Ids from 1003
// add the placeholders.
const RealStateCase realStateCases[] = {
    {"nestopia_game21.nst", 1001},   {"nestopia_game21.nst", 1004},
    {"fceux-zlib_game14.fc1", 1000}, {"fceux-zlib_game14.fc1", 1001},
    {"fceux-zlib_game14.fc1", 1002}, {"fceux-zlib_game14.fc1", 1005},
    {"fceux-raw_game15.fc2", 1002},  {"fceux-raw_game15.fc2", 1003},
};

// The id is part of the test's name because a file occurs more than once in the table and the
// names in a suite must differ.
INSTANTIATE_TEST_SUITE_P(States, RealStateTest, ::testing::ValuesIn(realStateCases),
                         [](const auto& info) {
                             return test::testName(std::string(info.param.file) + "_" +
                                                   std::to_string(info.param.id));
                         });

TEST(MainDialog, AFileWithoutSignatureIsReadAtTheFixedOffsetsAndWarnedOnce) {
    TempFolder folder;
    const std::string saveState = writeOnesState(folder);
    RealRun run;
    run.chooser.answers = {saveState, folder.file("player.txt"), folder.file("team.txt")};
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, command(1001)), TRUE);  // Nestopia
    // Every byte 1: names of \x01 bytes, read at the Nestopia offsets.
    EXPECT_EQ(readAll(folder.file("player.txt")).substr(0, 17), "\x01\x01\x01QB1,7,1,1,1,1,");
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0].owner, dialog.get());
    // The whole message is compared, which fixes the order: the warnings about the data come
    // first, then a blank line, then the note on the game number.
    EXPECT_EQ(
        run.told[0].text,
        "The data read from this save state look wrong:\n" + saveState +
            "\n- team 1's abbreviation \"\\x01\\x01\\x01\" is not plain text (is it the right "
            "emulator?)"
            "\n- team 2's abbreviation \"\\x01\\x01\\x01\" is not plain text (is it the right "
            "emulator?)"
            "\nThe files were written anyway.\n\n" +
            game7Notice(saveState));
}

// Runs the main dialog modally, owned by a window that, once the dialog
// waits, hands it its context and posts the messages; at the next wait, the
// dialog having stayed open, it ends the dialog with stillOpen.
constexpr INT_PTR stillOpen = 42;

// What one modal run needs, reached by scriptOwnerProc through the owner's user data. The context
// is held by pointer and has to outlive the run. idles counts the waits and must start at 0 for
// each run, as it tells the first from the later ones.
struct ModalScript {
    const MainDialogContext* context;
    std::vector<std::pair<UINT, WPARAM>> messages;
    int idles = 0;
};

LRESULT CALLBACK scriptOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog's message loop sends WM_ENTERIDLE to the owner when its queue is empty, with the
    // dialog's handle in lParam. The other messages leave here without touching the script, which
    // matters because some arrive while CreateWindowA is still running and no script pointer has
    // been stored.
    if (message != WM_ENTERIDLE || wParam != MSGF_DIALOGBOX)
        return DefWindowProcA(window, message, wParam, lParam);
    auto* script = reinterpret_cast<ModalScript*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    const HWND dialog = reinterpret_cast<HWND>(lParam);
    if (script->idles++ == 0) {
        // The modal call does not return until the dialog ends, so the first wait is the place to
        // attach the context. It must be done before the posted messages are handled, since they
        // need it.
        attachContext(dialog, script->context);
        // Posted and not sent, so that the messages pass through the dialog's own loop one after
        // another, and the loop can stop between them once the dialog has ended.
        for (const auto& [posted, postedWParam] : script->messages)
            PostMessageA(dialog, posted, postedWParam, 0);
    } else {
        // A second wait means that the loop has worked through the posted messages and none of
        // them ended the dialog. Without this the modal call would not return. The result 42
        // differs from the 0 of a normal end.
        EndDialog(dialog, stillOpen);
        PostMessageA(dialog, WM_NULL, 0, 0);  // wakes the dialog's loop
    }
    return 0;
}

// Returns the value the dialog was ended with: 0 from the program's own code, or stillOpen from
// scriptOwnerProc.
INT_PTR runModal(ModalScript& script) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = scriptOwnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuillornTestOwner";
    RegisterClassA(&windowClass);  // or registered by an earlier call
    const HWND owner = CreateWindowA("QuillornTestOwner", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
    // Has to come before the dialog is started, because the owner's procedure reads this pointer
    // at the first wait.
    SetWindowLongPtrA(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&script));
    MainTemplate mainTemplate;
    // The owner is what makes the script work, since the idle messages go to it. The last argument
    // is 0, so the dialog starts without a context and gets it from scriptOwnerProc.
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), mainTemplate.get(),
                                                   owner, mainDialogProc, 0);
    DestroyWindow(owner);
    return result;
}

// In the last case the click on 1002 is posted after WM_CLOSE and must not run: the loop stops
// once the dialog has ended. Escape and Enter arrive as IDCANCEL and IDOK and leave the dialog
// open, so those cases end with stillOpen.
TEST(MainDialog, ModalDialogEndsWithZeroOnCloseAndExitOnly) {
    const struct {
        const char* what;
        std::vector<std::pair<UINT, WPARAM>> messages;
        INT_PTR result;
        std::vector<SourceProfile> runs;
    } cases[] = {
        {"close", {{WM_CLOSE, 0}}, 0, {}},
        {"system menu Close", {{WM_SYSCOMMAND, SC_CLOSE}}, 0, {}},
        {"E&xit", {{WM_COMMAND, command(1006)}}, 0, {}},
        {"Escape", {{WM_COMMAND, command(IDCANCEL)}}, stillOpen, {}},
        {"Enter", {{WM_COMMAND, command(IDOK)}}, stillOpen, {}},
        {"two runs",
         {{WM_COMMAND, command(1000)}, {WM_COMMAND, command(1005)}},
         stillOpen,
         {nesticleProfile, partialProfile(virtuanesProfile)}},
        {"a run, then close",
         {{WM_COMMAND, command(1001)}, {WM_CLOSE, 0}, {WM_COMMAND, command(1002)}},
         0,
         {nestopiaProfile}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        ModalScript script{&recorder.context, c.messages};
        EXPECT_EQ(runModal(script), c.result);
        // Just the profiles are compared, as the dialog's handle was made inside runModal and is
        // not known here.
        std::vector<SourceProfile> runs;
        for (const RunCall& run : recorder.runs) runs.push_back(run.profile);
        EXPECT_EQ(runs, c.runs);
    }
}

}  // namespace
}  // namespace win32
}  // namespace quillorn
