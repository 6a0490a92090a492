// The desktop program's dialog on real save states of today's emulators:
// each button press runs the real extraction, with the file dialogs'
// answers scripted, and the files it writes are compared byte for byte.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "app/qt/failure_notice.h"
#include "app/qt/main_dialog.h"
#include "app/qt/qt_file_chooser.h"
#include "extract/extraction.h"
#include "input/save_state.h"
#include "support/scripted_chooser.h"

namespace quillorn::qt {
namespace {

using test::ChooserCall;
using test::ScriptedChooser;

// Both folders come from macros that the build defines. QStringLiteral needs a literal, so each
// macro must expand to a quoted string.
const QString formatsDir = QStringLiteral(QUILLORN_FORMATS_DIR);
const QString goldenDir = QStringLiteral(QUILLORN_GOLDEN_DIR);

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// check that the expected side is not empty before an equal comparison proves anything. There is
// no Text flag: line ends are compared as the bytes on disk.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real dialog and run; the notices after a run are recorded rather than
// shown, so that the test does not wait on a message box.
struct Program {
    // The chooser and notices are declared before dialog because members are built in this order
    // and destroyed in reverse, so both exist for as long as the dialog can use them.
    ScriptedChooser chooser;
    std::vector<RunReport> notices;
    // The notice callback keeps this, so a Program has to stay where it was built. The run is the
    // program's own and does the real extraction.
    MainDialog dialog{chooser, DialogActions{defaultActions().run,
                                             [this](QWidget* owner, const RunReport& r) {
                                                 // On a mismatch QCOMPARE marks the test as failed
                                                 // and returns from the lambda alone, so that notice
                                                 // is not recorded and the test function goes on. The
                                                 // cast gives both sides the one type that QCOMPARE
                                                 // needs.
                                                 QCOMPARE(owner, static_cast<QWidget*>(&dialog));
                                                 notices.push_back(r);
                                             },
                                             defaultActions().book,
                                             {}}};

    // Presses the button of id with the save state at input, accepting both
    // output files into dir.
    void press(std::uint16_t id, const QString& input, const QTemporaryDir& dir) {
        // Clearing makes the indexes start again at each press: calls[0] is the question for the
        // save state, calls[1] for the player file and calls[2] for the team file. The answers
        // below follow the same order.
        chooser.calls.clear();
        chooser.answers = {toRunPath(input), toRunPath(dir.filePath(QStringLiteral("player.txt"))),
                           toRunPath(dir.filePath(QStringLiteral("team.txt")))};
        // The tests read the files as soon as press returns, which relies on the click being
        // handled, run included, before mouseClick comes back.
        QTest::mouseClick(dialog.commandButton(id), Qt::LeftButton);
    }
};

// The expected files of a real state as a Partial button writes them.
QByteArray withPlaceholders(QByteArray text) {
    // Every occurrence is replaced, wherever it stands in the text. Each placeholder is as long as
    // the name it replaces and contains neither name, so the length stays the same and the order
    // of the two calls does not matter.
    return text.replace("QLN", "AAA").replace("FOX", "BBB");
}

}  // namespace

class RealStatesTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs the private slots as tests. The one ending in _data is not a test: it fills the
    // table from which the slot of the same name is run once for each row.
    void buttonsWalkTodaysStates_data();
    void buttonsWalkTodaysStates();
    void aFileWithoutSignatureIsReadAtTheFixedOffsetsAndWarned();
    void noticeBoxTellsFailuresThenWarnings();
};

void RealStatesTest::buttonsWalkTodaysStates_data() {
    // The column names and types must match the QFETCH lines of buttonsWalkTodaysStates.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("id");
    QTest::newRow("Nestopia 1.52, Nestopia") << "nestopia_game21.nst" << 1001;
    QTest::newRow("Nestopia 1.52, Nestopia partial") << "nestopia_game21.nst" << 1004;
    const struct {
        const char* name;
        int id;
    } buttons[] = {{"Nesticle", 1000},         {"Nestopia", 1001},
                   {"VirtuaNES", 1002},        {"Nesticle partial", 1003},
                   {"Nestopia partial", 1004}, {"VirtuaNES partial", 1005}};
    // Six buttons with two files make 12 rows, 14 with the two above. The expected files are found
    // by file name, so all three full buttons must give the same bytes for one file: its format
    // decides, not the button.
    for (const auto& button : buttons) {
        for (const char* file : {"fceux-zlib_game14.fc1", "fceux-raw_game15.fc2"}) {
            const QByteArray row = QByteArray(file) + ", " + button.name;
            QTest::newRow(row.constData()) << file << button.id;
        }
    }
}

void RealStatesTest::buttonsWalkTodaysStates() {
    QFETCH(QString, file);
    QFETCH(int, id);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Program program;
    program.dialog.show();
    program.press(static_cast<std::uint16_t>(id), formatsDir + "/states/" + file, dir);

    // Ids 1003 to 1005 are the Partial buttons, in the same order as the full ones: 1001 is
    // Nestopia and 1004 its partial form.
    const bool partial = id >= 1003;
    QByteArray player = readFile(formatsDir + "/expected/" + file + "_player.txt");
    QByteArray team = readFile(formatsDir + "/expected/" + file + "_team.txt");
    // A missing expected file reads as empty and would equal an output that was not written
    // either.
    QVERIFY(!player.isEmpty() && !team.isEmpty());
    if (partial) {
        player = withPlaceholders(player);
        team = withPlaceholders(team);
    }
    QCOMPARE(readFile(dir.filePath(QStringLiteral("player.txt"))), player);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("team.txt"))), team);
    QCOMPARE(program.chooser.calls.size(), 3u);
    // Only the end of each suggested name is compared, which leaves out the game number in front
    // of it.
    const std::string stem = partial ? "_AAA-BBB" : "_QLN-FOX";
    QVERIFY(program.chooser.calls[1].suggestedName.ends_with(stem + "_player.txt"));
    QVERIFY(program.chooser.calls[2].suggestedName.ends_with(stem + "_team.txt"));
    QVERIFY(program.notices.empty());  // nothing failed, nothing looks wrong
    QVERIFY(program.dialog.isVisible());
}

void RealStatesTest::aFileWithoutSignatureIsReadAtTheFixedOffsetsAndWarned() {
    const QString input = goldenDir + "/nesticle/week03.sta";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Program program;
    program.dialog.show();

    // Its own emulator's button: the golden files, and nothing to tell.
    program.press(1000, input, dir);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("player.txt"))),
             readFile(goldenDir + "/nesticle/full/player.txt"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("team.txt"))),
             readFile(goldenDir + "/nesticle/full/team.txt"));
    QVERIFY(program.notices.empty());

    // Another emulator's button: that emulator's fixed offsets, as ever, and
    // one notice of what looks wrong.
    program.press(1001, input, dir);
    // There are no golden files for this mismatch of file and button, so the expected text is made
    // with the extraction's own functions at the Nestopia offsets. The test thus proves which
    // offsets the button uses, not how the files are laid out.
    const QByteArray bytes = readFile(input);
    const Result<SaveState> fixed =
        openSaveState(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())),
                      offsetsChoice(nestopiaProfile.offsets));
    QVERIFY(fixed.ok());
    // The path is needed as well as the data, because the game number is made from the file's
    // name.
    const Game game = readGame(*fixed, toRunPath(input));
    GameFiles files = renderFiles(*fixed, game, PlayerFile::Written);
    const std::string& team = files.team();
    QCOMPARE(readFile(dir.filePath(QStringLiteral("player.txt"))),
             QByteArray::fromStdString(files.player()));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("team.txt"))), QByteArray::fromStdString(team));
    // The notices are not cleared between the two presses, so one entry also shows that the first
    // press added none.
    QCOMPARE(program.notices.size(), 1u);
    const RunReport& report = program.notices[0];
    QVERIFY(!report.failed());
    QCOMPARE(report.warnings, dataWarnings(*fixed, game));
    QVERIFY(!report.warnings.empty());
    const QString text = makeNoticeBox(&program.dialog, report)->text();
    QVERIFY2(text.startsWith(QStringLiteral("The data read from this save state look wrong:\n") +
                             QDir::toNativeSeparators(input) + "\n- "),
             qPrintable(text));
    QVERIFY(text.endsWith(
        QStringLiteral(" (is it the right emulator?)\nThe files were written anyway.")));
}

void RealStatesTest::noticeBoxTellsFailuresThenWarnings() {
    RunReport report;
    // Only the save state and the player file are filled in. The team file keeps its default
    // result, and the text below says nothing of it.
    report.saveState = {FileOutcome::Done, "/saves/week3.st0", {}};
    report.playerFile = {FileOutcome::Failed, "/out/p.txt", "Permission denied"};
    report.warnings = {"the file ends before the end of the score bytes",
                       "team 2's abbreviation is empty"};
    // The owner is declared before the box, so the box is destroyed first and leaves its parent's
    // list of children. In the other order the parent would delete the box and the unique_ptr
    // would delete it again.
    QWidget owner;
    const std::unique_ptr<QMessageBox> box = makeNoticeBox(&owner, report);
    QVERIFY(box);
    QCOMPARE(box->parent(), &owner);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(),
             QStringLiteral("The player file could not be written:\n/out/p.txt\nPermission denied"
                            "\n\n"
                            "The data read from this save state look wrong:\n/saves/week3.st0\n"
                            "- the file ends before the end of the score bytes (is it the right "
                            "emulator?)\n"
                            "- team 2's abbreviation is empty (is it the right emulator?)"));
    report.playerFile = {};
    QCOMPARE(makeNoticeBox(&owner, report)->text(), QString::fromStdString(warningText(report)));
    // With no failure and no warning there is no box at all but a null pointer, which a caller has
    // to test before showing it.
    report.warnings.clear();
    QVERIFY(!makeNoticeBox(&owner, report));
}

}  // namespace quillorn::qt

// This makes the QApplication that widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(quillorn::qt::RealStatesTest)
#include "real_states_test.moc"
