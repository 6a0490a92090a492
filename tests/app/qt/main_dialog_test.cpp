// The main dialog: its buttons, the commands they send, and how it ends.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "app/qt/dialog_units.h"
#include "app/qt/failure_notice.h"
#include "app/qt/main_dialog.h"
#include "app/qt/qt_file_chooser.h"
#include "run/book_text.h"
#include "support/expected_buttons.h"
#include "support/scripted_chooser.h"

// QFETCH reads each column back out of a QVariant, so a type used as a data column has to be
// declared as a metatype. The declarations stand at global scope because the macro specialises a
// template of Qt's own, which cannot be done from inside quillorn::qt.
Q_DECLARE_METATYPE(quillorn::SourceProfile)
Q_DECLARE_METATYPE(std::function<void(quillorn::qt::MainDialog&)>)
using ButtonWidths = std::array<int, quillorn::qt::qtDialogButtons.size()>;
// The alias is needed as well as the declaration: the comma in std::array<int, N> would otherwise
// split the macro's argument in two.
Q_DECLARE_METATYPE(ButtonWidths)

namespace quillorn::qt {
namespace {

using test::ChooserCall;
using test::ScriptedChooser;
using DialogAction = std::function<void(MainDialog&)>;

// One call of the run callback: what the dialog passed in and what runExtraction returned. It is
// added once the run has returned, so its report is final.
struct RunCall {
    WindowHandle owner;
    SourceProfile profile;
    RunReport report;
};

// The same for the season book. A book the user cancels is recorded too, with run.cancelled set,
// which is how a test tells "asked and cancelled" from "never asked".
struct BookCall {
    WindowHandle owner;
    BookRun run;
};

// A dialog whose runs and books are the real runExtraction and
// runSeasonBook, recorded; notices are recorded instead of shown.
struct Harness {
    // The members' order matters. The dialog comes last because its callbacks write to the vectors
    // above it and it is given the chooser: these are built before it and destroyed after it. The
    // callbacks capture this, so a Harness has to stay where it was built; holding a QObject by
    // value, it can be neither copied nor moved.
    ScriptedChooser chooser;
    std::vector<RunCall> runs;
    std::vector<std::pair<QWidget*, RunReport>> notices;
    std::vector<BookCall> books;
    std::vector<std::pair<QWidget*, BookRun>> bookNotices;
    MainDialog dialog{
        chooser, DialogActions{[this](FileChooser& c, WindowHandle owner, SourceProfile profile) {
                                   // The real run gets the scripted chooser, so questions are
                                   // answered from the test's queues while files are really read
                                   // and written. The report goes both into the record and back to
                                   // the dialog, which decides from it whether to call the notice
                                   // callback.
                                   RunReport report = runExtraction(c, owner, profile);
                                   runs.push_back({owner, profile, report});
                                   return report;
                               },
                               [this](QWidget* owner, const RunReport& report) {
                                   notices.emplace_back(owner, report);
                               },
                               [this](BookChooser& c, WindowHandle owner) {
                                   BookRun run = runSeasonBook(c, owner);
                                   books.push_back({owner, run});
                                   return run;
                               },
                               [this](QWidget* owner, const BookRun& run) {
                                   bookNotices.emplace_back(owner, run);
                               }}};

    // Focus, Tab and mnemonics work only in the active window, so tests that send keys call this
    // first. QVERIFY here returns from this helper alone: when the window does not become active
    // the test is marked as failed, but its body still goes on.
    void showActive() {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

// The index counts the dialog's direct child buttons in the order they were added: 0 to 2 the left
// column, 3 to 5 the right one, 6 "Season book…" and 7 "E&xit". value() gives a null pointer for
// an index out of range, where operator[] would assert.
QPushButton* buttonAt(MainDialog& dialog, int index) {
    return dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).value(index);
}

// Returns the path in the form the run functions take, or an empty string when the file could not
// be opened or was written short, so callers check for empty. The name may contain a folder, which
// must exist already since QFile makes none. The file is closed on return, so its bytes can be
// read straight away.
std::string writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return toRunPath(file.fileName());
}

// A file that cannot be opened reads as an empty one. Two missing files would therefore compare
// equal, which is why the tests of a whole book first check that the book's own bytes are not
// empty.
QByteArray readFile(const std::string& path) {
    QFile file(fromRunPath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save state whose every byte differs from its neighbours', so that each
// offset reads something of its own.
QByteArray patternedSaveState(int size) {
    // Neighbours differ by 7, modulo 256: bytes 0, 1 and 2 are 0, 7 and 14, and byte 37 is 259 -
    // 256 = 3. The i / 251 term adds one more every 251 bytes, so that the pattern does not simply
    // repeat after 256: byte 256 is 1792 + 1, which leaves 1, where byte 0 is 0.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// The Qt dialog's buttons as the user must find them: the shared ones, with
// "Season book…" in a row of its own before "E&xit", which moves down a row.
std::vector<test::ExpectedButton> qtExpectedButtons() {
    // The last shared button is left out here and put back below with its new row, so this relies
    // on "E&xit" being the last of the shared ones. The order of the result is the index that
    // buttonAt takes.
    std::vector<test::ExpectedButton> buttons(test::expectedButtons.begin(),
                                              test::expectedButtons.end() - 1);
    // From x 10 the width of 115 reaches 125, which is the right edge of the right column, 95 +
    // 30, so the button spans both columns.
    buttons.push_back({"Season book", 1007, "&Season book\u2026", 10, 70, 115, 14});
    // A copy, so the shared table keeps its own row for the button.
    test::ExpectedButton exit = test::expectedButtons.back();
    exit.y += 20;
    buttons.push_back(exit);
    return buttons;
}

// A season's inputs in dir/season: four games' Nestopia save states, which
// have no signature (auto reads them at Nestopia's offsets), as quillorn-gen
// makes them, and a fifth game as its player and team files.
std::vector<std::string> seasonInputs(const QTemporaryDir& dir) {
    // Returns six paths, the four states in name order and then the two text files, or an empty
    // vector when a step fails. Nothing here makes the season folder: it comes from the generator,
    // so whatever else is to be written to dir/season has to wait until this function has run.
    const QDir season(dir.filePath(QStringLiteral("season")));
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral(QUILLORN_GEN),
              {QStringLiteral("season"), QStringLiteral("--emulator"), QStringLiteral("nestopia"),
               QStringLiteral("--count"), QStringLiteral("4"), QStringLiteral("--seed"),
               QStringLiteral("3"), QStringLiteral("--dir"), season.path()});
    // waitForFinished is false for a program that did not start as well as for one that ran past a
    // minute. The exit status is tested before the code because the code of a crashed process
    // means nothing.
    if (!gen.waitForFinished(60000) || gen.exitStatus() != QProcess::NormalExit ||
        gen.exitCode() != 0)
        return {};
    // The folder is listed before the text files are copied into it, so this loop sees the
    // generated states alone and the text files come last whatever their names.
    std::vector<std::string> paths;
    for (const QString& state : season.entryList(QDir::Files, QDir::Name))
        paths.push_back(toRunPath(season.filePath(state)));
    // The player and team files together are one game, which is why the tests count 5 games from 6
    // files.
    const QString rows = QStringLiteral(QUILLORN_GOLDEN_DIR "/virtuanes/full/");
    for (const char* file : {"player.txt", "team.txt"}) {
        const QString to = season.filePath(QStringLiteral("07_") + QLatin1String(file));
        // QFile::copy does not replace a file that is there, so a second call for the same scratch
        // folder fails here and returns an empty vector.
        if (!QFile::copy(rows + QLatin1String(file), to)) return {};
        paths.push_back(toRunPath(to));
    }
    // Four states and two text files. Any other count means the generator made something
    // unexpected, and is treated as a failure rather than passed on.
    return paths.size() == 6 ? paths : std::vector<std::string>{};
}

// The answer to a season book's first question: the inputs (the book's own
// title and no labels after it).
void chooseSeason(ScriptedChooser& chooser, const std::vector<std::string>& inputs) {
    // Only the first question is answered here. A test adds the folder to chooser.answers itself,
    // and leaves it out where the book should be cancelled at that question.
    chooser.inputSets.push_back(inputs);
}

// A save state of no signature that auto cannot read: a game at both
// Nesticle's and Nestopia's fixed offsets, the period scores adding up at both.
std::string ambiguousState(const QTemporaryDir& dir) {
    // Zeros make the scores add up at both emulators' offsets, 0 being the sum of zeros. The size
    // has to reach past both pairs of names. Each replace puts three bytes in place of three,
    // which is why "SF " has its space: a shorter name would move everything behind it.
    QByteArray bytes(26900, '\0');
    bytes.replace(nesticleProfile.offsets.teamNamesOffset, 3, "NYG");
    bytes.replace(nesticleProfile.offsets.teamNamesOffset + secondTeamNameDistance, 3, "DAL");
    bytes.replace(nestopiaProfile.offsets.teamNamesOffset, 3, "SF ");
    bytes.replace(nestopiaProfile.offsets.teamNamesOffset + secondTeamNameDistance, 3, "CHI");
    // The state is written among the season's inputs, so seasonInputs must have made that folder
    // first; otherwise the open fails and the path comes back empty.
    QFile file(dir.filePath(QStringLiteral("season/week08.nst")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return toRunPath(file.fileName());
}

// The warnings of a book of the four states of seasonInputs, each read by auto.
bool autoReadNotes(const BookRun& run) {
    const std::string note =
        "it has no save-state signature and was read at Nestopia's fixed offsets, the only ones "
        "where its game makes sense";
    // The count is tested first because all_of is true for an empty list, and a book without a
    // single note would pass. With exactly four messages, each of them this very text, there is
    // also no room for a message about the fifth game, whose text files need no guess.
    return run.messages.size() == 4 &&
           std::all_of(run.messages.begin(), run.messages.end(), [&](const season::BookMessage& m) {
               // get_if gives null when the message holds another kind of problem, which makes the
               // whole answer false instead of throwing.
               const auto* warning = std::get_if<season::about::DataWarning>(&m.what);
               return warning && warning->warning == note;
           });
}

// The order counts: the tests compare it by index with BookRun::files, not just as a set of names.
inline constexpr std::array<const char*, 4> bookFileNames = {"standings.csv", "players.csv",
                                                             "games.csv", "season.html"};

// The book quillorn-cli season makes of inputs read as Nestopia's, in
// folder, with its other options; false when it does not end with status 0.
bool commandLineBook(const std::vector<std::string>& inputs, const QString& folder,
                     const QStringList& options = {}) {
    // The options are placed before the input paths. The folder is passed on as it is, not made
    // here, and the caller later reads the files from it to compare them with the dialog's.
    QStringList arguments{QStringLiteral("season"), QStringLiteral("--emulator"),
                          QStringLiteral("nestopia"), QStringLiteral("--output-dir"), folder};
    arguments << options;
    for (const std::string& input : inputs) arguments << fromRunPath(input);
    QProcess cli;
    // Complaints on standard error go through to the test's own output, where they explain a
    // failure; the normal output is dropped.
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(QUILLORN_CLI), arguments);
    return cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit &&
           cli.exitCode() == 0;
}

// A league of the teams of seasonInputs: two divisions, seeds, a roster name,
// a column's name and a week still to play.
const QByteArray seasonLeague = R"(name = "Dialog League"
season = "2026"
playoff_teams = 2

[teams.NYG]
name = "New York"
players = { QB1 = "J. Smith" }

[labels]
22 = "Tackles"

[[conference]]
name = "East"
  [[conference.division]]
  name = "North"
  teams = ["NYG", "DAL"]
  [[conference.division]]
  name = "South"
  teams = ["BUF", "MIA"]

[[week]]
number = 9
games = [["NYG", "BUF"]]
)";

// With a league file the book has leaders.csv as well, in fourth place before season.html. The
// order is compared by index here too.
inline constexpr std::array<const char*, 5> leagueBookFileNames = {
    "standings.csv", "players.csv", "games.csv", "leaders.csv", "season.html"};

// The names of the files and folders in folder, sorted.
QStringList namesIn(const QString& folder) {
    // Hidden and system entries are listed so that a temporary file left behind shows up in the
    // counts. A folder that is missing gives an empty list, just like an empty one, so tests that
    // expect "nothing written" make the folder first.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// Why the files under a differ from those under b (their relative names,
// and each one's bytes), or "" when they are the same.
QString treeDifference(const QString& a, const QString& b) {
    // QDirIterator promises no order, so the names are sorted before two trees are compared. They
    // are relative to the top folder, as the two trees lie in different places. Folders are not
    // listed, so an empty one makes no difference.
    const auto filesUnder = [](const QString& top) {
        QStringList names;
        QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) names << QDir(top).relativeFilePath(it.next());
        names.sort();
        return names;
    };
    const QStringList names = filesUnder(a);
    // Two empty or missing trees would be equal and the test would prove nothing, so this is
    // reported as a difference.
    if (names.isEmpty()) return QStringLiteral("no file under ") + a;
    // The names are compared before the bytes, so the loop below can use a's names for both trees.
    // The message lists both sets, to show at once which file is extra or missing.
    if (names != filesUnder(b))
        return QStringLiteral("%1 holds %2, %3 holds %4")
            .arg(a, names.join(QLatin1Char(' ')), b, filesUnder(b).join(QLatin1Char(' ')));
    // Stops at the first file that differs and gives its name.
    for (const QString& name : names) {
        if (readFile(toRunPath(QDir(a).filePath(name))) !=
            readFile(toRunPath(QDir(b).filePath(name))))
            return name + QStringLiteral(" differs");
    }
    return {};
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot whose name ends in _data fills the
// table for the test of the same name, which then runs once for each row. A new test therefore
// needs its declaration here, and its data slot must match its name exactly.
class MainDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void buttons_data();
    void buttons();
    void tabOrderFollowsTheButtons();
    void columnsShareOneEdgeAndWidth();
    void dialogUnits_data();
    void dialogUnits();
    void placement_data();
    void placement();
    void sizeAndBaseUnitsComeFromTheDialogFont();
    void extractionButtonRunsOnce_data();
    void extractionButtonRunsOnce();
    void mnemonics_data();
    void mnemonics();
    void keysOnTheFocusedButton_data();
    void keysOnTheFocusedButton();
    void sameButtonTwiceAfterTheSizeRule();
    void ignoredCommands_data();
    void ignoredCommands();
    void endsWithZero_data();
    void endsWithZero();
    void failureNotice_data();
    void failureNotice();
    void failureBox_data();
    void failureBox();
    void seasonBookCancelled_data();
    void seasonBookCancelled();
    void seasonBookAsTheCommandLineMakesIt();
    void seasonBookOfTheExamplesWithNoEmulatorChosen();
    void seasonBookOfTheLeagueFileBesideTheInputs();
    void seasonBookOfARefusedLeagueFile();
    void seasonSiteOfTheGoldenLeague();
    void seasonBookReplacesOnlyWhenAllowed_data();
    void seasonBookReplacesOnlyWhenAllowed();
    void seasonBookNamesRefusedInputs_data();
    void seasonBookNamesRefusedInputs();
    void seasonBookOffersThePage_data();
    void seasonBookOffersThePage();
    void bookBoxListsTheFirstMessagesAndDetailsThemAll();
};

// The row number is the index for buttonAt, so the expected list has to be in the dialog's own
// button order. The captions are converted from UTF-8 because of the ellipsis in "Season book…".
void MainDialogTest::buttons_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("dialogUnits");
    const std::vector<test::ExpectedButton> expected = qtExpectedButtons();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const test::ExpectedButton& b = expected[i];
        QTest::newRow(b.name) << static_cast<int>(i) << int{b.id} << QString::fromUtf8(b.caption)
                              << QRect(b.x, b.y, b.width, b.height);
    }
}

void MainDialogTest::buttons() {
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(QRect, dialogUnits);
    Harness h;
    QCOMPARE(h.dialog.windowTitle(), QStringLiteral("Quillorn"));
    // Direct children only, the same search as in buttonAt, so the count covers the range of
    // indexes the rows use.
    QCOMPARE(h.dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 8);
    QPushButton* button = buttonAt(h.dialog, index);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    // A button is reachable in three ways that must agree: by its object name, for example
    // "command1007", by the id property that the keyboard tests read, and by commandButton.
    QCOMPARE(button->objectName(), QStringLiteral("command%1").arg(id));
    QCOMPARE(button->property(commandIdProperty).toInt(), id);
    QCOMPARE(h.dialog.commandButton(static_cast<std::uint16_t>(id)), button);
    // Each button keeps its row and height, and is at least as wide as in
    // dialog units, with room for its caption and an average character on
    // either side.
    const DialogBaseUnits units = dialogBaseUnits(h.dialog.font());
    // The conversion depends on the font the machine really has, so the expected pixels are worked
    // out from the dialog's own base units rather than written down as numbers.
    const QRect pixels = dialogUnitsToPixels(dialogUnits, units);
    const QRect geometry = button->geometry();
    QCOMPARE(geometry.y(), pixels.y());
    QCOMPARE(geometry.height(), pixels.height());
    QVERIFY2(geometry.width() >= pixels.width(), qPrintable(QString::number(geometry.width())));
    // The ampersand marks the mnemonic and takes no room in the drawn caption, so it is removed
    // before measuring.
    const int text = button->fontMetrics().horizontalAdvance(QString(caption).remove('&'));
    QVERIFY2(geometry.width() >= text + 2 * units.x,
             qPrintable(QStringLiteral("%1 for a caption of %2").arg(geometry.width()).arg(text)));
    QVERIFY(h.dialog.rect().contains(geometry));
    // The default button is checked after the dialog is shown, because a QDialog picks one of its
    // autoDefault buttons as the default at that point. A default button would take Enter when
    // another widget has the focus.
    h.showActive();
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
}

void MainDialogTest::tabOrderFollowsTheButtons() {
    Harness h;
    h.showActive();
    buttonAt(h.dialog, 0)->setFocus(Qt::OtherFocusReason);
    QList<int> visited;
    // Nine readings for eight buttons: the ninth shows that Tab goes from the last button back to
    // the first. The id is read before Tab is pressed, so the list starts with the button that was
    // given the focus.
    for (int i = 0; i < 9; ++i) {
        visited << QApplication::focusWidget()->property(commandIdProperty).toInt();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // 1007 comes before 1006 since the order follows the rows on screen, not the ids: "Season
    // book…" stands above "E&xit".
    QCOMPARE(visited, (QList<int>{1000, 1001, 1002, 1003, 1004, 1005, 1007, 1006, 1000}));
}

void MainDialogTest::columnsShareOneEdgeAndWidth() {
    Harness h;
    const DialogBaseUnits units = dialogBaseUnits(h.dialog.font());
    const QRect dialog = dialogUnitsToPixels(QRect(0, 0, 135, 110), units);
    // Horizontal dialog units are quarters of the base width, hence the 4; vertical ones are
    // eighths of the base height.
    const auto px = [&](int dialogUnits) { return dialogUnitsToPixels(dialogUnits, units.x, 4); };
    // Both are taken between edges already rounded to pixels, as rounding the 5 or 10 units
    // directly could be a pixel off. At a base width of 6 the gap is 143 - (15 + 120) = 8 and the
    // margin 203 - (143 + 45) = 15.
    const int gap = px(95) - (px(10) + px(80));
    const int margin = px(135) - (px(95) + px(30));
    const QList<QList<int>> columns{{0, 1, 2}, {3, 4, 5}};
    // 0 stands for "no column yet", so the gap is not checked for the first column. After the loop
    // it is the right edge of the last one.
    int previousRight = 0;
    for (const QList<int>& column : columns) {
        const QRect first = buttonAt(h.dialog, column.front())->geometry();
        for (int index : column) {
            const QRect geometry = buttonAt(h.dialog, index)->geometry();
            QCOMPARE(geometry.x(), first.x());
            QCOMPARE(geometry.width(), first.width());
        }
        // The columns keep their gap, 95 - (10 + 80) dialog units, or more.
        QVERIFY2(!previousRight || first.x() - previousRight >= gap,
                 qPrintable(QStringLiteral("%1 after %2").arg(first.x()).arg(previousRight)));
        // One pixel past the column: x plus width, where QRect::right() would give one less. The
        // gap and margin checks count pixels between edges and need this form.
        previousRight = first.x() + first.width();
    }
    // The extraction buttons start where the leftmost of them starts in
    // dialog units; the dialog keeps its right margin.
    QCOMPARE(buttonAt(h.dialog, 0)->x(), px(10));
    QVERIFY(h.dialog.width() >= dialog.width());
    QVERIFY(h.dialog.width() - previousRight >= margin);
    // The season book's button below them, from the left column's left edge
    // to the right column's right one.
    const QRect season = buttonAt(h.dialog, 6)->geometry();
    QCOMPARE(season.x(), buttonAt(h.dialog, 0)->x());
    // Both sides use right() here, so the one pixel it falls short cancels out.
    QCOMPARE(season.right(), buttonAt(h.dialog, 3)->geometry().right());
    QVERIFY(season.top() > buttonAt(h.dialog, 2)->geometry().bottom());
    // "E&xit" in the middle, below that.
    const QRect exit = buttonAt(h.dialog, 7)->geometry();
    QVERIFY(exit.top() > season.bottom());
    // One pixel is allowed because halves of odd widths are cut off: a button 75 wide in a dialog
    // 203 wide stands at 64, with 64 + 37 = 101 against 203 / 2 = 101, but other widths can miss
    // by one.
    QVERIFY2(qAbs(exit.x() + exit.width() / 2 - h.dialog.width() / 2) <= 1,
             qPrintable(QStringLiteral("%1 wide at %2").arg(exit.width()).arg(exit.x())));
}

void MainDialogTest::placement_data() {
    // At 6 x 13 pixels a base unit, where each button has room for its
    // caption, the buttons stand where their dialog units say, but for the
    // extraction buttons' one left edge and width, the season book's button
    // across both columns and the centred exit.
    using Needs = ButtonWidths;
    QTest::addColumn<Needs>("needed");
    QTest::addColumn<QRect>("extraction");  // the left column's edge and width
    QTest::addColumn<QRect>("partial");     // the right column's
    QTest::addColumn<QRect>("season");
    QTest::addColumn<QRect>("exit");
    QTest::addColumn<QSize>("size");
    // Zero means that a caption asks for no more than the button's width in dialog units, so this
    // row shows the plain layout.
    const Needs none{};
    // At 6 x 13, 10 units become x 15, 80 become 120 wide and 95 become 142.5, rounded to 143. The
    // season button runs from 15 to 143 + 45 = 188, so it is 173 wide. Adding the margin of 15
    // makes the dialog 203, and the exit button stands at (203 - 75) / 2 = 64. The height is 110 *
    // 13 / 8 = 178.75, so 179.
    QTest::newRow("captions that fit")
        << none << QRect(15, 16, 120, 23) << QRect(143, 16, 45, 23) << QRect(15, 114, 173, 23)
        << QRect(64, 146, 75, 23) << QSize(203, 179);
    Needs wideVirtuaNES = none;
    // Index 2 is in the left column. Its 150 pixels push the right column to 15 + 150 + 8 = 173,
    // and the 30 extra pixels also go to the season button and the dialog, 203 and 233. One wide
    // button widens its whole column.
    wideVirtuaNES[2] = 150;
    QTest::newRow("a wide extraction caption widens its column and the dialog")
        << wideVirtuaNES << QRect(15, 16, 150, 23) << QRect(173, 16, 45, 23)
        << QRect(15, 114, 203, 23) << QRect(79, 146, 75, 23) << QSize(233, 179);
    Needs widePartial = none;
    // Index 4 is in the right column, which grows from 45 to 60 but keeps its left edge at 143.
    // The dialog is 143 + 60 + 15 = 218 wide, and the exit button's (218 - 75) / 2 = 71.5 is cut
    // to 71.
    widePartial[4] = 60;
    QTest::newRow("a wide partial caption widens its column and the dialog")
        << widePartial << QRect(15, 16, 120, 23) << QRect(143, 16, 60, 23)
        << QRect(15, 114, 188, 23) << QRect(71, 146, 75, 23) << QSize(218, 179);
    Needs wideSeason = none;
    // The season button is now wider than both columns together and sets the dialog's width by
    // itself: 15 + 250 + 15 = 280. The columns stay at the left with the widths they had.
    wideSeason[6] = 250;
    QTest::newRow("a wide season caption widens the dialog, not the columns")
        << wideSeason << QRect(15, 16, 120, 23) << QRect(143, 16, 45, 23) << QRect(15, 114, 250, 23)
        << QRect(102, 146, 75, 23) << QSize(280, 179);
    Needs wideExit = none;
    // 100 pixels still fit in the dialog, so its size stays and only the exit button moves: (203 -
    // 100) / 2 = 51.5, cut to 51.
    wideExit[7] = 100;
    QTest::newRow("a wide exit caption stays in the middle")
        << wideExit << QRect(15, 16, 120, 23) << QRect(143, 16, 45, 23) << QRect(15, 114, 173, 23)
        << QRect(51, 146, 100, 23) << QSize(203, 179);
}

void MainDialogTest::placement() {
    QFETCH(ButtonWidths, needed);
    QFETCH(QRect, extraction);
    QFETCH(QRect, partial);
    QFETCH(QRect, season);
    QFETCH(QRect, exit);
    QFETCH(QSize, size);
    // placeButtons works on numbers alone, so the expected pixels hold whatever font the machine
    // has.
    const DialogPlacement placement = placeButtons(DialogBaseUnits{6, 13}, needed);
    QCOMPARE(placement.size, size);
    // The rows are 20 dialog units apart, but each top is rounded for itself: 10, 30 and 50 units
    // times 13 / 8 are 16.25, 48.75 and 81.25. The steps are therefore 33 and 32 pixels, which
    // adding a rounded row height would not give.
    const int rows[] = {16, 49, 81};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(placement.buttons[static_cast<std::size_t>(row)],
                 QRect(extraction.x(), rows[row], extraction.width(), extraction.height()));
        // The right column's button in the same row is three places further on in the list.
        QCOMPARE(placement.buttons[static_cast<std::size_t>(row + 3)],
                 QRect(partial.x(), rows[row], partial.width(), partial.height()));
    }
    QCOMPARE(placement.buttons[6], season);
    QCOMPARE(placement.buttons[7], exit);
}

void MainDialogTest::dialogUnits_data() {
    QTest::addColumn<QRect>("dialogUnits");
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("pixels");
    // 6 x 13 is "MS Sans Serif" 8 point at 96 dots per inch.
    QTest::newRow("first button, 6x13")
        << QRect(15, 10, 72, 14) << 6 << 13 << QRect(23, 16, 108, 23);
    QTest::newRow("exit button, 6x13")
        << QRect(40, 70, 50, 14) << 6 << 13 << QRect(60, 114, 75, 23);
    QTest::newRow("whole dialog, 6x13") << QRect(0, 0, 135, 90) << 6 << 13 << QRect(0, 0, 203, 146);
    // A second font size, where the fractions fall on quarters: 15 * 7 / 4 = 26.25 goes down to 26
    // and 10 * 15 / 8 = 18.75 goes up to 19.
    QTest::newRow("first button, 7x15")
        << QRect(15, 10, 72, 14) << 7 << 15 << QRect(26, 19, 126, 26);
    QTest::newRow("whole dialog, 7x15") << QRect(0, 0, 135, 90) << 7 << 15 << QRect(0, 0, 236, 169);
    // Here the results fall exactly on a half: -1 * 6 / 4 = -1.5 must give -2 and 1 * 12 / 8 = 1.5
    // must give 2. Adding a half and cutting off would give -1 for the first.
    QTest::newRow("halves round away from 0")
        << QRect(-1, 1, 1, 4) << 6 << 12 << QRect(-2, 2, 2, 6);
}

void MainDialogTest::dialogUnits() {
    QFETCH(QRect, dialogUnits);
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, pixels);
    QCOMPARE(dialogUnitsToPixels(dialogUnits, DialogBaseUnits{baseX, baseY}), pixels);
}

void MainDialogTest::sizeAndBaseUnitsComeFromTheDialogFont() {
    Harness h;
    const QFont font = h.dialog.font();
    QCOMPARE(font.family(), dialogFont().family());
    QCOMPARE(font.pointSize(), 8);
    const DialogBaseUnits units = dialogBaseUnits(font);
    const QFontMetrics metrics(font);
    // The average of the 52 letters, to the nearest pixel, and the full height.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sum of the 52 widths may be at most half a pixel for each letter, 26 in all, away from
    // 52 times the base width. That is the test for "nearest pixel" without a division: a base
    // width of 6 is right for sums from 286 to 338.
    QVERIFY2(qAbs(units.x * 52 - letters) <= 26,
             qPrintable(QStringLiteral("%1 for %2").arg(units.x).arg(letters)));
    QCOMPARE(units.y, metrics.height());
    // 135 x 110 dialog units, wider where the captions need more room.
    int right = 0;
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. The widest reach of
    // the buttons then decides the width below.
    for (const QPushButton* button : h.dialog.findChildren<QPushButton*>())
        right = std::max(right, button->geometry().right() + 1);
    const auto px = [&](int dialogUnits) { return dialogUnitsToPixels(dialogUnits, units.x, 4); };
    // The larger of the 135 units and the rightmost button plus the right margin, which is again
    // taken between rounded edges. The height has no such choice, since captions only ask for
    // width.
    const QSize size(std::max(px(135), right + px(135) - (px(95) + px(30))),
                     dialogUnitsToPixels(110, units.y, 8));
    QCOMPARE(h.dialog.size(), size);
    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    QCOMPARE(h.dialog.minimumSize(), size);
    QCOMPARE(h.dialog.maximumSize(), size);
}

// The rows tie each button to the profile it must hand over. A partial button uses the profile
// that partialProfile makes from the full one beside it.
void MainDialogTest::extractionButtonRunsOnce_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<SourceProfile>("profile");
    QTest::newRow("1000 Nesticle") << 0 << nesticleProfile;
    QTest::newRow("1001 Nestopia") << 1 << nestopiaProfile;
    QTest::newRow("1002 VirtuaNES") << 2 << virtuanesProfile;
    QTest::newRow("1003 Nesticle partial") << 3 << partialProfile(nesticleProfile);
    QTest::newRow("1004 Nestopia partial") << 4 << partialProfile(nestopiaProfile);
    QTest::newRow("1005 VirtuaNES partial") << 5 << partialProfile(virtuanesProfile);
}

void MainDialogTest::extractionButtonRunsOnce() {
    QFETCH(int, index);
    QFETCH(SourceProfile, profile);
    Harness h;
    h.showActive();
    // The spy is set up before the click, so that a dialog that ended because of it would be
    // counted.
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    QTest::mouseClick(buttonAt(h.dialog, index), Qt::LeftButton);
    // One click must give one run: a button connected twice would show up as 2 here.
    QCOMPARE(h.runs.size(), 1u);
    QCOMPARE(h.runs[0].owner, static_cast<WindowHandle>(static_cast<QWidget*>(&h.dialog)));
    // The profile is compared as a whole, so a change of a single offset on the way from the
    // button to the run is noticed.
    QVERIFY(h.runs[0].profile == profile);
    // The run asked for the save state with the dialog as owner; cancelled, it ends there.
    QCOMPARE(h.chooser.calls.size(), 1u);
    QCOMPARE(h.chooser.calls[0].kind, ChooserCall::Input);
    QCOMPARE(h.chooser.calls[0].owner, h.runs[0].owner);
    QVERIFY(h.notices.empty());
    QVERIFY(h.dialog.isVisible());
    QCOMPARE(finished.count(), 0);
}

void MainDialogTest::mnemonics_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("runs");
    QTest::addColumn<SourceProfile>("profile");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("books");
    // Rows that expect no run carry an empty profile to fill the column; it is not compared. The
    // season book's row counts a book instead, and the exit's row expects the dialog to end.
    QTest::newRow("Alt+N") << int(Qt::Key_N) << 1 << nesticleProfile << false << 0;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << 1 << nestopiaProfile << false << 0;
    QTest::newRow("Alt+V") << int(Qt::Key_V) << 1 << virtuanesProfile << false << 0;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << 0 << SourceProfile{} << false << 1;
    QTest::newRow("Alt+X") << int(Qt::Key_X) << 0 << SourceProfile{} << true << 0;
    // The partial buttons have no mnemonic, so Alt+P must leave things as they are.
    QTest::newRow("Alt+P, no mnemonic") << int(Qt::Key_P) << 0 << SourceProfile{} << false << 0;
}

void MainDialogTest::mnemonics() {
    QFETCH(int, key);
    QFETCH(int, runs);
    QFETCH(SourceProfile, profile);
    QFETCH(bool, ends);
    QFETCH(int, books);
    Harness h;
    h.showActive();
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    // The key goes to the dialog, not to a button, since Alt and a letter must work wherever the
    // focus is. The chooser has no answers, so the run or book it starts is cancelled at its first
    // question and is still counted.
    QTest::keyClick(&h.dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(h.runs.size(), static_cast<std::size_t>(runs));
    QCOMPARE(h.books.size(), static_cast<std::size_t>(books));
    if (runs == 1) QVERIFY(h.runs[0].profile == profile);
    QCOMPARE(finished.count(), ends ? 1 : 0);
    // The first argument of finished is the dialog's result code.
    if (ends) QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(h.dialog.isVisible(), !ends);
}

void MainDialogTest::keysOnTheFocusedButton_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("runs");
    QTest::addColumn<SourceProfile>("profile");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("books");
    const int none = Qt::NoModifier;
    QTest::newRow("Enter on Nesticle")
        << 1000 << int(Qt::Key_Return) << none << 1 << nesticleProfile << false << 0;
    // A real keypad Enter is a key of its own and carries the keypad modifier, so the row sends
    // both.
    QTest::newRow("keypad Enter on Nestopia's Partial")
        << 1004 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1
        << partialProfile(nestopiaProfile) << false << 0;
    QTest::newRow("Space on VirtuaNES")
        << 1002 << int(Qt::Key_Space) << none << 1 << virtuanesProfile << false << 0;
    QTest::newRow("Enter on Season book")
        << 1007 << int(Qt::Key_Return) << none << 0 << SourceProfile{} << false << 1;
    QTest::newRow("Space on Season book")
        << 1007 << int(Qt::Key_Space) << none << 0 << SourceProfile{} << false << 1;
    QTest::newRow("Enter on Exit")
        << 1006 << int(Qt::Key_Return) << none << 0 << SourceProfile{} << true << 0;
    QTest::newRow("Space on Exit")
        << 1006 << int(Qt::Key_Space) << none << 0 << SourceProfile{} << true << 0;
    // Escape would close a plain QDialog. Here it must neither run anything nor end the dialog,
    // even with a button focused.
    QTest::newRow("Escape on Nesticle")
        << 1000 << int(Qt::Key_Escape) << none << 0 << SourceProfile{} << false << 0;
    // Without Alt a letter is no mnemonic here, so N on a focused button must not start the
    // Nesticle run.
    QTest::newRow("a letter on Nesticle")
        << 1000 << int(Qt::Key_N) << none << 0 << SourceProfile{} << false << 0;
}

void MainDialogTest::keysOnTheFocusedButton() {
    QFETCH(int, id);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, runs);
    QFETCH(SourceProfile, profile);
    QFETCH(bool, ends);
    QFETCH(int, books);
    Harness h;
    h.showActive();
    QPushButton* button = h.dialog.commandButton(static_cast<std::uint16_t>(id));
    // The focus is set directly and then checked, because Enter and Space act on the focused
    // button and a test with the focus elsewhere would prove nothing.
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    // The key is sent to the button itself, as the keyboard would send it to the focused widget.
    QTest::keyClick(button, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.runs.size(), static_cast<std::size_t>(runs));
    QCOMPARE(h.books.size(), static_cast<std::size_t>(books));
    if (runs == 1) QVERIFY(h.runs[0].profile == profile);
    QCOMPARE(finished.count(), ends ? 1 : 0);
    if (ends) QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // Still no default button: Enter went to the focused one.
    for (const QPushButton* b : h.dialog.findChildren<QPushButton*>()) QVERIFY(!b->isDefault());
}

void MainDialogTest::sameButtonTwiceAfterTheSizeRule() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string input =
        writeFile(dir, QStringLiteral("week12.st0"), patternedSaveState(17252));
    QVERIFY(!input.empty());
    Harness h;
    // Three answers for each run, in the order the run asks: the save state, the player file, the
    // team file. The input is the same both times while the output names differ, so the second run
    // cannot overwrite the first one's files.
    for (const char* run : {"1", "2"}) {
        h.chooser.answers.push_back(input);
        h.chooser.answers.push_back(
            toRunPath(dir.filePath(QStringLiteral("player%1.txt").arg(run))));
        h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("team%1.txt").arg(run))));
    }
    h.showActive();
    QPushButton* virtuanes = h.dialog.commandButton(1002);
    // The size rule moves the offsets for a file of this length. Clicking again in the same dialog
    // shows that the move stayed within the first run: if it had been kept, the second run would
    // read from other places.
    QTest::mouseClick(virtuanes, Qt::LeftButton);
    QTest::mouseClick(virtuanes, Qt::LeftButton);

    QCOMPARE(h.runs.size(), 2u);
    for (const RunCall& run : h.runs) {
        // The recorded profile is the one the dialog passed in, so it must be the plain one for
        // both runs.
        QVERIFY(run.profile == virtuanesProfile);
        QCOMPARE(run.report.playerFile.outcome, FileOutcome::Done);
        QCOMPARE(run.report.teamFile.outcome, FileOutcome::Done);
        // The moved offsets fit the short file (its patterned names are no plain text).
        for (const std::string& warning : run.report.warnings)
            QVERIFY2(warning.find("ends before") == std::string::npos, warning.c_str());
    }
    // Two runs of three questions. Calls 0 to 2 belong to the first and 3 to 5 to the second, so 1
    // and 4 are the two questions for the player file.
    QCOMPARE(h.chooser.calls.size(), 6u);
    QCOMPARE(h.chooser.calls[4].suggestedName, h.chooser.calls[1].suggestedName);
    // The suggested name starts with the number in the input's name, week12.st0.
    QCOMPARE(h.chooser.calls[1].suggestedName.substr(0, 3), std::string("12_"));
    // Checked for content first, because two files that could not be read would also compare
    // equal.
    const QByteArray player = readFile(h.runs[0].report.playerFile.path);
    QVERIFY(!player.isEmpty());
    QCOMPARE(readFile(h.runs[1].report.playerFile.path), player);
    QCOMPARE(readFile(h.runs[1].report.teamFile.path), readFile(h.runs[0].report.teamFile.path));
    QVERIFY(h.dialog.isVisible());
}

void MainDialogTest::ignoredCommands_data() {
    QTest::addColumn<DialogAction>("action");
    // Escape goes to the focused widget as it would from the keyboard, or to the dialog when
    // nothing has the focus.
    QTest::newRow("Escape key") << DialogAction([](MainDialog& d) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d,
                        Qt::Key_Escape);
    });
    // 999 and 1008 are the neighbours of the range of ids in use, 1000 to 1007, and 0xFFFF is the
    // largest value a 16-bit id can have.
    for (const int id : {1, 2, 999, 1008, 0xFFFF}) {
        const QByteArray name = QByteArray("command ") + QByteArray::number(id);
        QTest::newRow(name.constData()) << DialogAction(
            [id](MainDialog& d) { d.handleCommand(static_cast<std::uint16_t>(id)); });
    }
}

void MainDialogTest::ignoredCommands() {
    QFETCH(DialogAction, action);
    Harness h;
    h.showActive();
    // With a button focused, Escape first reaches the button and then its dialog, so both have to
    // leave it alone.
    buttonAt(h.dialog, 2)->setFocus(Qt::OtherFocusReason);
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    action(h.dialog);
    QVERIFY(h.dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(h.runs.empty());
    QVERIFY(h.books.empty());
    // An empty list of calls shows that not even a question was put, which is more than a run that
    // was started and then cancelled.
    QVERIFY(h.chooser.calls.empty());
}

void MainDialogTest::endsWithZero_data() {
    QTest::addColumn<DialogAction>("action");
    // The three ways out, the button, the window's close box and the bare command, have to give
    // the same result code.
    QTest::newRow("E&xit button") << DialogAction(
        [](MainDialog& d) { QTest::mouseClick(d.commandButton(1006), Qt::LeftButton); });
    QTest::newRow("close box") << DialogAction([](MainDialog& d) { d.close(); });
    QTest::newRow("command 1006") << DialogAction([](MainDialog& d) { d.handleCommand(1006); });
}

void MainDialogTest::endsWithZero() {
    QFETCH(DialogAction, action);
    Harness h;
    // Runs once exec has shown the dialog; a dialog still open afterwards
    // ends with 99, which fails the test rather than hanging it.
    QMetaObject::invokeMethod(
        &h.dialog,
        [&h, &action] {
            action(h.dialog);
            if (h.dialog.isVisible()) h.dialog.done(99);
        },
        Qt::QueuedConnection);
    // exec blocks until the dialog ends, so the action had to be queued before it. Both captured
    // references stay valid because exec returns within this function.
    QCOMPARE(h.dialog.exec(), 0);
    QVERIFY(!h.dialog.isVisible());
    QVERIFY(h.runs.empty());
}

void MainDialogTest::failureNotice_data() {
    QTest::addColumn<QStringList>("answers");  // file names in a scratch folder; "-" cancels
    QTest::addColumn<int>("failedFile");       // 0 save state, 1 player, 2 team; -1 none
    // A list that runs out counts as a cancel, so an empty one cancels the first question and a
    // single name cancels the two after it.
    QTest::newRow("save state cancelled") << QStringList{} << -1;
    QTest::newRow("all three cancelled") << QStringList{"game01.st0"} << -1;
    QTest::newRow("both files written") << QStringList{"game01.st0", "p.txt", "t.txt"} << -1;
    QTest::newRow("save state missing") << QStringList{"missing.st0"} << 0;
    // The answers stand in the order save state, player, team, so failedFile is also the index of
    // the answer that failed; the test below looks up the path that way. Writing to a folder that
    // does not exist is what makes the file fail.
    QTest::newRow("player file folder missing")
        << QStringList{"game01.st0", "nosuch/p.txt", "-"} << 1;
    QTest::newRow("team file folder missing")
        << QStringList{"game01.st0", "-", "nosuch/t.txt"} << 2;
}

void MainDialogTest::failureNotice() {
    QFETCH(QStringList, answers);
    QFETCH(int, failedFile);
    QTemporaryDir dir;
    // Plain team names where the Nesticle button reads them, and a name that
    // ends in the game's number: nothing looks wrong.
    QByteArray state = patternedSaveState(24000);
    // The length 4 is given because the names end in a zero byte, where a plain C string would
    // stop. Four bytes replace four, so the rest of the state keeps its offsets.
    state.replace(20137, 4, QByteArray("NYG\0", 4)).replace(20169, 4, QByteArray("DAL\0", 4));
    QVERIFY(!writeFile(dir, QStringLiteral("game01.st0"), state).empty());
    Harness h;
    for (const QString& answer : answers) {
        if (answer == QLatin1String("-")) {
            // An empty optional is a question the user cancels, unlike an empty path.
            h.chooser.answers.push_back(std::nullopt);
        } else {
            h.chooser.answers.push_back(toRunPath(dir.filePath(answer)));
        }
    }
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(1000), Qt::LeftButton);
    QCOMPARE(h.runs.size(), 1u);
    QVERIFY(h.dialog.isVisible());
    // Cancelling is not a failure, so neither cancelled nor complete runs may show a notice.
    if (failedFile < 0) {
        QVERIFY(h.notices.empty());
        return;
    }
    QCOMPARE(h.notices.size(), 1u);
    QCOMPARE(h.notices[0].first, static_cast<QWidget*>(&h.dialog));
    const RunReport& report = h.notices[0].second;
    // Picks the one result that must have failed. Its path is the one the user chose, and its
    // reason must not be empty, as both are shown in the box.
    const FileResult& failed = failedFile == 0   ? report.saveState
                               : failedFile == 1 ? report.playerFile
                                                 : report.teamFile;
    QCOMPARE(failed.outcome, FileOutcome::Failed);
    QCOMPARE(failed.path, toRunPath(dir.filePath(answers.at(failedFile))));
    QVERIFY(!failed.reason.empty());
}

void MainDialogTest::failureBox_data() {
    QTest::addColumn<int>("failedFile");  // 0 save state, 1 player, 2 team; -1 none
    QTest::addColumn<QString>("heading");
    QTest::newRow("nothing failed") << -1 << QString();
    QTest::newRow("save state") << 0 << "The save state could not be opened:";
    QTest::newRow("player file") << 1 << "The player file could not be written:";
    QTest::newRow("team file") << 2 << "The team file could not be written:";
}

void MainDialogTest::failureBox() {
    QFETCH(int, failedFile);
    QFETCH(QString, heading);
    RunReport report;
    report.saveState = {FileOutcome::Done, "/saves/week3.st0", {}};
    report.playerFile = {FileOutcome::Done, "/out/3_ABC-XYZ_player.txt", {}};
    // The order of the pointers is the meaning of failedFile: 0, 1 and 2. The result chosen is
    // overwritten and the others stay as set above, so the box has to pick out the failed one.
    FileResult* files[] = {&report.saveState, &report.playerFile, &report.teamFile};
    if (failedFile >= 0)
        *files[failedFile] = {FileOutcome::Failed, "/out/named file.txt", "Permission denied"};
    Harness h;
    // The box has an owner twice, the unique_ptr and the dialog as its parent. It is declared
    // after the harness and so destroyed first, and a QObject that is deleted takes itself off its
    // parent's list, so it is not deleted again.
    const std::unique_ptr<QMessageBox> box = makeNoticeBox(&h.dialog, report);
    if (failedFile < 0) {
        // With nothing to tell there is no box at all rather than an empty one, and the caller has
        // to expect the null pointer.
        QVERIFY(!box);
        QVERIFY(failureText(report).empty());
        return;
    }
    QVERIFY(box);
    QCOMPARE(box->parent(), &h.dialog);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->windowTitle(), QStringLiteral("Quillorn"));
    QCOMPARE(box->text(), heading + QStringLiteral("\n/out/named file.txt\nPermission denied"));
    // Making the box does not show it, which is what lets the test look at it without an event
    // loop.
    QVERIFY(!box->isVisible());
}

void MainDialogTest::seasonBookCancelled_data() {
    QTest::addColumn<int>("answered");  // how many questions are answered before the cancel
    QTest::addColumn<QStringList>("asked");
    // The third row asks for the emulator and the fourth does not: that question comes up only
    // when an input cannot be read by auto, and then stands between the details and the folder.
    QTest::newRow("files dialog cancelled") << 0 << QStringList{"inputs"};
    QTest::newRow("title and labels cancelled") << 1 << QStringList{"inputs", "details"};
    QTest::newRow("emulator question cancelled")
        << 2 << QStringList{"inputs", "details", "emulator"};
    QTest::newRow("folder dialog cancelled") << 3 << QStringList{"inputs", "details", "folder"};
}

void MainDialogTest::seasonBookCancelled() {
    QFETCH(int, answered);
    QFETCH(QStringList, asked);
    QTemporaryDir dir;
    std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    // Only a state auto cannot read is asked about.
    if (answered == 2) inputs.push_back(ambiguousState(dir));
    // Covers both helpers: for the third row the last path is the ambiguous state's, empty when it
    // could not be written.
    QVERIFY(!inputs.back().empty());
    // Taken after the extra state is written, so that it counts as one of the inputs and not as
    // something the book left behind.
    const QStringList before = namesIn(dir.filePath(QStringLiteral("season")));
    Harness h;
    // What is left out of the queues decides where the book stops. With no inputs the first
    // question is cancelled; a null entry cancels the details; without one the details are
    // accepted, and the book goes on until the emulator or the folder finds no answer.
    if (answered >= 1) h.chooser.inputSets.push_back(inputs);
    if (answered == 1) h.chooser.details.push_back(std::nullopt);
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);
    QCOMPARE(h.books.size(), 1u);
    QCOMPARE(h.books[0].owner, static_cast<WindowHandle>(static_cast<QWidget*>(&h.dialog)));
    QStringList questions;
    for (const std::string& question : h.chooser.asked())
        questions << QString::fromStdString(question);
    QCOMPARE(questions, asked);
    // cancelled is looked at as well as the empty file list, since a book that was refused also
    // writes no files.
    QVERIFY(h.books[0].run.cancelled);
    QVERIFY(h.books[0].run.files.empty());
    // Nothing written, nothing told: the scratch folder holds the inputs alone.
    QVERIFY(h.bookNotices.empty());
    QCOMPARE(namesIn(dir.path()), QStringList{"season"});
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("season"))), before);
    QVERIFY(h.dialog.isVisible());
}

void MainDialogTest::seasonBookAsTheCommandLineMakesIt() {
    QTemporaryDir dir;
    const std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    // The command line's book is made first and serves as the expected result. It is told the
    // emulator, while the dialog finds it by itself, so equal files show that the two ways read
    // the states alike.
    QVERIFY(commandLineBook(inputs, dir.filePath(QStringLiteral("cli")),
                            {QStringLiteral("--site"), dir.filePath(QStringLiteral("cli-site"))}));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    Harness h;
    chooseSeason(h.chooser, inputs);
    // The first entry of answers is used for the folder here, as the files come from inputSets.
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    // No emulator asked for: auto reads the states at Nestopia's offsets.
    QCOMPARE(h.chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    QCOMPARE(h.books.size(), 1u);
    const BookRun& run = h.books[0].run;
    QVERIFY(autoReadNotes(run));
    QCOMPARE(run.games, 5u);
    QCOMPARE(run.files.size(), bookFileNames.size());
    // The files must come back in the listed order, each written and in the chosen folder, before
    // its bytes are compared. The check for empty comes first because two unreadable files would
    // be equal.
    for (std::size_t i = 0; i < bookFileNames.size(); ++i) {
        const QString name = QLatin1String(bookFileNames[i]);
        QCOMPARE(run.files[i].outcome, FileOutcome::Done);
        QCOMPARE(fromRunPath(run.files[i].path), dir.filePath(QStringLiteral("book/") + name));
        const QByteArray bytes = readFile(run.files[i].path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(bytes == readFile(toRunPath(dir.filePath(QStringLiteral("cli/") + name))),
                 qPrintable(name + QStringLiteral(" differs from quillorn-cli season's")));
    }
    // The four files and the site folder; anything else in it, such as a temporary file, would
    // raise the count.
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("book"))).size(), 5);
    QCOMPARE(fromRunPath(run.page), dir.filePath(QStringLiteral("book/season.html")));
    // Its website beside it, quillorn-cli season --site's byte for byte.
    QCOMPARE(fromRunPath(run.site), dir.filePath(QStringLiteral("book/site")));
    const QString site = treeDifference(dir.filePath(QStringLiteral("book/site")),
                                        dir.filePath(QStringLiteral("cli-site")));
    QVERIFY2(site.isEmpty(), qPrintable(site));

    // Told once, over the dialog: where the book went and what it counts.
    QCOMPARE(h.bookNotices.size(), 1u);
    QCOMPARE(h.bookNotices[0].first, static_cast<QWidget*>(&h.dialog));
    // The harness recorded the notice instead of showing it, so the box is made here from the same
    // data.
    const std::unique_ptr<QMessageBox> box = makeBookBox(&h.dialog, h.bookNotices[0].second);
    QVERIFY(box);
    QCOMPARE(box->icon(), QMessageBox::Warning);  // the notes of auto's reading
    // Only the start is compared, up to the first warning's dash. The number of website files
    // comes from the run, so the text does not depend on how many pages there are.
    QVERIFY2(box->text().startsWith(
                 QStringLiteral("The season book was written to:\n%1\n5 games counted, from 6 "
                                "files.\nWebsite (%2 files):\n%1/site\n\nWarnings:\n- ")
                     .arg(dir.filePath(QStringLiteral("book")))
                     .arg(run.siteFiles.size())),
             qPrintable(box->text()));
    QVERIFY(box->findChild<QPushButton*>(QLatin1String(openPageButtonName)));
    QVERIFY(h.notices.empty());
}

void MainDialogTest::seasonBookOfTheExamplesWithNoEmulatorChosen() {
    // The bundled examples: Nesticle's, Nestopia's and VirtuaNES's states of
    // no signature and a real Nestopia 1.52 state. No question but the files,
    // title and folder, and the book quillorn-cli season makes with no
    // --emulator.
    QTemporaryDir dir;
    std::vector<std::string> inputs;
    const QDir examples(QStringLiteral(QUILLORN_EXAMPLES_DIR));
    // Sorted by name, which fixes the order of the inputs and so the order of the notes compared
    // further down.
    for (const QString& name : examples.entryList(QDir::Files, QDir::Name))
        inputs.push_back(toRunPath(examples.filePath(name)));
    QCOMPARE(inputs.size(), 4u);
    // The title is the one the details give below. The two books can be equal only when both are
    // made with the same title.
    QStringList arguments{QStringLiteral("season"), QStringLiteral("--title"),
                          QStringLiteral("Demo League"), QStringLiteral("--output-dir"),
                          dir.filePath(QStringLiteral("cli"))};
    for (const std::string& input : inputs) arguments << fromRunPath(input);
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    cli.start(QStringLiteral(QUILLORN_CLI), arguments);
    // Status 1: week 21's real state holds its score as 0x0E, no score a screen shows.
    QVERIFY(cli.waitForFinished(60000) && cli.exitCode() == 1);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));

    Harness h;
    chooseSeason(h.chooser, inputs);
    // The title with no labels. Here the details are answered in full, where other tests leave the
    // queue empty and take the book's own title.
    h.chooser.details.push_back(BookDetails{"Demo League", {}});
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);
    QCOMPARE(h.chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    QCOMPARE(h.books.size(), 1u);
    const BookRun& run = h.books[0].run;
    // Week 21 leaves no trace: its score is refused, so three games count.
    QCOMPARE(run.games, 3u);
    // One note for each state auto read at an emulator's offsets, naming it.
    QStringList notes;
    // Apart from the refused score, each message must be a warning that names the emulator. The
    // real state has a signature and needs no guess, so four inputs leave three notes.
    for (const season::BookMessage& m : run.messages) {
        if (m.problem() == season::Problem::NotBcd) continue;  // week 21's, as above
        const auto* warning = std::get_if<season::about::DataWarning>(&m.what);
        QVERIFY(warning);
        const std::string& text = warning->warning;
        const std::size_t at = text.find("read at ");
        QVERIFY(at != std::string::npos);
        // Cuts out the name between "read at " (8 characters) and the next apostrophe. In "... was
        // read at Nestopia's fixed offsets" the phrase starts at 39, so the name starts at 47; the
        // apostrophe is at 55, and 55 - 39 - 8 = 8 letters are taken.
        notes << QString::fromStdString(text.substr(at + 8, text.find('\'') - at - 8));
    }
    QCOMPARE(notes, (QStringList{"Nesticle", "Nestopia", "VirtuaNES"}));
    for (const char* name : bookFileNames) {
        const QByteArray bytes =
            readFile(toRunPath(dir.filePath(QStringLiteral("book/") + QLatin1String(name))));
        QVERIFY2(!bytes.isEmpty(), name);
        QVERIFY2(bytes == readFile(toRunPath(
                              dir.filePath(QStringLiteral("cli/") + QLatin1String(name)))),
                 name);
    }
}

void MainDialogTest::seasonBookOfTheLeagueFileBesideTheInputs() {
    QTemporaryDir dir;
    const std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    // Written after seasonInputs, which makes the folder and has by then listed its states, so the
    // league file is not one of the inputs. The book has to find it beside them.
    const std::string league = writeFile(dir, QStringLiteral("season/league.toml"), seasonLeague);
    QVERIFY(!league.empty());
    QVERIFY(commandLineBook(inputs, dir.filePath(QStringLiteral("cli")),
                            {QStringLiteral("--league"), fromRunPath(league),
                             QStringLiteral("--site"), dir.filePath(QStringLiteral("cli-site"))}));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    Harness h;
    chooseSeason(h.chooser, inputs);
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    QCOMPARE(h.chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    QCOMPARE(h.books.size(), 1u);
    const BookRun& run = h.books[0].run;
    // The run names the file it found. Nothing in the script mentions it, and no question about it
    // is asked.
    QCOMPARE(run.league, league);
    QCOMPARE(run.files.size(), leagueBookFileNames.size());
    for (std::size_t i = 0; i < leagueBookFileNames.size(); ++i) {
        const QString name = QLatin1String(leagueBookFileNames[i]);
        QCOMPARE(run.files[i].outcome, FileOutcome::Done);
        QCOMPARE(fromRunPath(run.files[i].path), dir.filePath(QStringLiteral("book/") + name));
        const QByteArray bytes = readFile(run.files[i].path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(bytes == readFile(toRunPath(dir.filePath(QStringLiteral("cli/") + name))),
                 qPrintable(name + QStringLiteral(" differs from quillorn-cli season --league's")));
    }
    // Five files and the site folder.
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("book"))).size(), 6);
    // The title joins the league file's name and season, though the details gave no title.
    QVERIFY(readFile(toRunPath(dir.filePath(QStringLiteral("book/season.html"))))
                .contains("<title>Dialog League 2026</title>"));
    const QString site = treeDifference(dir.filePath(QStringLiteral("book/site")),
                                        dir.filePath(QStringLiteral("cli-site")));
    QVERIFY2(site.isEmpty(), qPrintable(site));

    // The box names the league file after what the book counts.
    QCOMPARE(h.bookNotices.size(), 1u);
    const std::unique_ptr<QMessageBox> box = makeBookBox(&h.dialog, h.bookNotices[0].second);
    QVERIFY(box);
    // The league file's line stands between the count and the website.
    QVERIFY2(
        box->text().startsWith(QStringLiteral("The season book was written to:\n%1\n5 games "
                                              "counted, from 6 files.\nLeague file:\n%2\n"
                                              "Website (%3 files):\n%1/site\n\n")
                                   .arg(dir.filePath(QStringLiteral("book")), fromRunPath(league))
                                   .arg(run.siteFiles.size())),
        qPrintable(box->text()));
    QVERIFY(box->findChild<QPushButton*>(QLatin1String(openPageButtonName)));
}

void MainDialogTest::seasonSiteOfTheGoldenLeague() {
    // The golden league's 83 save states (the week-14 LA-GB game left out)
    // with its league file beside them: the website quillorn-cli season
    // --league --site makes of them, byte for byte.
    QTemporaryDir dir;
    const QDir season(dir.filePath(QStringLiteral("season")));
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(
        QStringLiteral(QUILLORN_GEN),
        {QStringLiteral("weeks"), QStringLiteral("--emulator"), QStringLiteral("nestopia"),
         QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--dir"), season.path()});
    QVERIFY(gen.waitForFinished(60000) && gen.exitStatus() == QProcess::NormalExit &&
            gen.exitCode() == 0);
    std::vector<std::string> inputs;
    // The filter leaves out whatever else the generator writes, and the name order gives both
    // books the same sequence of inputs.
    for (const QString& state :
         season.entryList({QStringLiteral("*.st0")}, QDir::Files, QDir::Name)) {
        if (state != QStringLiteral("LA-GB_wk14.st0"))
            inputs.push_back(toRunPath(season.filePath(state)));
    }
    QCOMPARE(inputs.size(), 83u);
    // The league file is copied in beside the states, where the dialog's book looks for it; the
    // command line is given the same file by name.
    const QString league = season.filePath(QStringLiteral("league.toml"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLORN_GOLDEN_LEAGUE_DIR "/league.toml"), league));
    QVERIFY(commandLineBook(inputs, dir.filePath(QStringLiteral("cli")),
                            {QStringLiteral("--league"), league, QStringLiteral("--site"),
                             dir.filePath(QStringLiteral("cli-site"))}));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    Harness h;
    chooseSeason(h.chooser, inputs);
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    QCOMPARE(h.books.size(), 1u);
    const BookRun& run = h.books[0].run;
    QCOMPARE(fromRunPath(run.league), league);
    QCOMPARE(run.games, 84u);  // with the week-14 game the league file enters
    // Twelve teams' pages and 83 box scores beside the index, weeks, leaders and style sheet.
    QCOMPARE(run.siteFiles.size(), 4u + 12u + 83u);
    // A page that could not be written would be seen here by its outcome, before the trees are
    // compared.
    for (const FileResult& file : run.siteFiles) QCOMPARE(file.outcome, FileOutcome::Done);
    // There are 84 games but 83 box scores: the game entered in the league file has no save state
    // behind it. The comparison covers the pages' names and their bytes.
    const QString site = treeDifference(dir.filePath(QStringLiteral("book/site")),
                                        dir.filePath(QStringLiteral("cli-site")));
    QVERIFY2(site.isEmpty(), qPrintable(site));
    QVERIFY(readFile(toRunPath(dir.filePath(QStringLiteral("book/site/index.html"))))
                .contains("Bayou League"));
}

void MainDialogTest::seasonBookOfARefusedLeagueFile() {
    QTemporaryDir dir;
    const std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    // NYG in both divisions: refused where it is named the second time.
    QByteArray refused = seasonLeague;
    refused.replace(R"(teams = ["BUF", "MIA"])", R"(teams = ["BUF", "NYG"])");
    const std::string league = writeFile(dir, QStringLiteral("season/league.toml"), refused);
    QVERIFY(!league.empty());
    // Taken with the league file in place, so that the folder must be exactly the same afterwards.
    const QStringList before = namesIn(dir.filePath(QStringLiteral("season")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    Harness h;
    chooseSeason(h.chooser, inputs);
    // The folder is answered although it must not be asked for. Were the refusal to come too late,
    // the book would go on and write there, and the checks below would see it.
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    // No other question, nothing written.
    QCOMPARE(h.chooser.asked(), std::vector<std::string>{"inputs"});
    QCOMPARE(h.books.size(), 1u);
    QVERIFY(h.books[0].run.files.empty());
    QVERIFY(namesIn(dir.filePath(QStringLiteral("book"))).isEmpty());
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("season"))), before);
    // The box tells why, where in the file, as quillorn-cli season --league does.
    const QString reason =
        QStringLiteral("line 19, column 19: NYG is in two divisions (North and South)");
    QStringList arguments{QStringLiteral("season"), QStringLiteral("--league"), fromRunPath(league),
                          QStringLiteral("--output-dir"), dir.filePath(QStringLiteral("cli"))};
    for (const std::string& input : inputs) arguments << fromRunPath(input);
    QProcess cli;
    // Standard output is dropped, while standard error stays a separate channel and is read below.
    // No emulator is named, since the league file is refused whatever the states are.
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(QUILLORN_CLI), arguments);
    QVERIFY(cli.waitForFinished(60000) && cli.exitCode() == 2);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
             QStringLiteral("quillorn-cli: %1: %2\n").arg(fromRunPath(league), reason));
    QCOMPARE(h.bookNotices.size(), 1u);
    const std::unique_ptr<QMessageBox> box = makeBookBox(&h.dialog, h.bookNotices[0].second);
    QVERIFY(box);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(),
             QStringLiteral("No season book was written: the league file cannot be taken:\n%1\n%2")
                 .arg(fromRunPath(league), reason));
    // Without a book there is no page to open, so the button is missing.
    QVERIFY(!box->findChild<QPushButton*>(QLatin1String(openPageButtonName)));
}

void MainDialogTest::seasonBookReplacesOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("replace");        // the answer to the question
    QTest::addColumn<QString>("thenFolder");  // asked again after a No: "" cancels
    QTest::addColumn<QStringList>("asked");
    const QStringList yes{"inputs", "details", "folder", "replace"};
    // A No leads back to the folder question, so the user can choose another place instead of
    // losing the book.
    const QStringList no = yes + QStringList{"folder"};
    QTest::newRow("yes: replaced") << true << QString() << yes;
    QTest::newRow("no, then cancelled: kept") << false << QString() << no;
    QTest::newRow("no, then another folder: kept, and written there") << false << "other" << no;
}

void MainDialogTest::seasonBookReplacesOnlyWhenAllowed() {
    QFETCH(bool, replace);
    QFETCH(QString, thenFolder);
    QFETCH(QStringList, asked);
    QTemporaryDir dir;
    const std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    QVERIFY(commandLineBook(inputs, dir.filePath(QStringLiteral("cli"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));
    // Two of the book's files are there already, from an earlier book.
    const QByteArray old("an earlier book\r\n");
    // Only two of the four files are there, and their text is unlike a real book's, so a file that
    // was replaced can be told from one that was kept.
    const std::string games = writeFile(dir, QStringLiteral("book/games.csv"), old);
    const std::string page = writeFile(dir, QStringLiteral("book/season.html"), old);
    QVERIFY(!games.empty() && !page.empty());

    Harness h;
    chooseSeason(h.chooser, inputs);
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    // A second folder answer is queued only for a No, since a Yes ends the questions. An empty
    // thenFolder becomes an empty optional, which cancels.
    if (!replace)
        h.chooser.answers.push_back(thenFolder.isEmpty()
                                        ? std::nullopt
                                        : std::optional(toRunPath(dir.filePath(thenFolder))));
    h.chooser.replaceAnswers.push_back(replace);
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    QStringList questions;
    for (const std::string& question : h.chooser.asked())
        questions << QString::fromStdString(question);
    QCOMPARE(questions, asked);
    // The question named the files that are there, and those alone.
    QCOMPARE(h.chooser.calls[3].paths, (std::vector<std::string>{games, page}));
    // The folder the book must end up in, or an empty name when the second folder question is
    // cancelled.
    const QString written = replace ? QStringLiteral("book") : thenFolder;
    // After a No the old folder must be untouched: the same bytes, and no other file of the book
    // beside them.
    if (!replace) {
        QCOMPARE(readFile(games), old);
        QCOMPARE(readFile(page), old);
        QCOMPARE(namesIn(dir.filePath(QStringLiteral("book"))),
                 (QStringList{"games.csv", "season.html"}));
    }
    if (written.isEmpty()) {
        QVERIFY(h.bookNotices.empty());
        QVERIFY(namesIn(dir.filePath(QStringLiteral("other"))).isEmpty());
        return;
    }
    QCOMPARE(h.bookNotices.size(), 1u);
    QCOMPARE(fromRunPath(h.bookNotices[0].second.folder), dir.filePath(written));
    // In either folder the result must be the whole book, with the two earlier files replaced and
    // not added to.
    for (const char* name : bookFileNames) {
        const QString file = written + QLatin1Char('/') + QLatin1String(name);
        QVERIFY2(
            readFile(toRunPath(dir.filePath(file))) ==
                readFile(toRunPath(dir.filePath(QStringLiteral("cli/") + QLatin1String(name)))),
            qPrintable(file));
    }
}

void MainDialogTest::seasonBookNamesRefusedInputs_data() {
    QTest::addColumn<bool>("withTheSeason");  // the refused file among good ones, or alone
    QTest::newRow("among a season's files: the rest is written") << true;
    QTest::newRow("alone: nothing is written, no folder asked") << false;
}

void MainDialogTest::seasonBookNamesRefusedInputs() {
    QFETCH(bool, withTheSeason);
    QTemporaryDir dir;
    std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    // The season is made even when its files are not used, because notes.txt is written to its
    // folder.
    if (!withTheSeason) inputs.clear();
    const std::string refused =
        writeFile(dir, QStringLiteral("season/notes.txt"), QByteArray("Week 3: rain\r\n"));
    QVERIFY(!refused.empty());
    // Put first, so that its messages carry the input number 0, which is what the check below
    // looks for.
    inputs.insert(inputs.begin(), refused);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("book")));
    Harness h;
    chooseSeason(h.chooser, inputs);
    // The text file is no save state auto reads: asked about, and refused all the same.
    h.chooser.emulators.push_back(nestopiaProfile);
    // When the file stands alone this answer must stay unused: with no game to count, the book
    // ends before it asks for a folder.
    h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("book"))));
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(seasonBookCommandId), Qt::LeftButton);

    QCOMPARE(h.bookNotices.size(), 1u);
    const BookRun& run = h.bookNotices[0].second;
    QVERIFY(std::any_of(run.messages.begin(), run.messages.end(),
                        [](const season::BookMessage& m) { return m.input == 0; }));
    const std::vector<std::string> asked =
        withTheSeason ? std::vector<std::string>{"inputs", "details", "emulator", "folder"}
                      : std::vector<std::string>{"inputs", "details", "emulator"};
    QCOMPARE(h.chooser.asked(), asked);
    // The four files and the site folder, or nothing.
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("book"))).size(), withTheSeason ? 5 : 0);
    const std::unique_ptr<QMessageBox> box = makeBookBox(&h.dialog, run);
    QVERIFY(box);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // The box names the refused file and says what became of it.
    QVERIFY2(box->text().contains(QStringLiteral("\nNot counted:\n- ") + fromRunPath(refused) +
                                  QStringLiteral(": ")),
             qPrintable(box->text()));
    QVERIFY2(box->text().startsWith(withTheSeason ? QStringLiteral("The season book was written")
                                                  : QStringLiteral("No season book was written")),
             qPrintable(box->text()));
    // The page is offered only if one was written, even though both boxes warn about the same
    // file.
    QCOMPARE(box->findChild<QPushButton*>(QLatin1String(openPageButtonName)) != nullptr,
             withTheSeason);
}

void MainDialogTest::seasonBookOffersThePage_data() {
    QTest::addColumn<QString>("press");  // the box's button pressed: its object name, or "close"
    QTest::addColumn<bool>("opened");
    QTest::newRow("Open season.html") << QString::fromLatin1(openPageButtonName) << true;
    QTest::newRow("Close") << "close" << false;
}

void MainDialogTest::seasonBookOffersThePage() {
    QFETCH(QString, press);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const std::vector<std::string> inputs = seasonInputs(dir);
    QVERIFY(!inputs.empty());
    ScriptedChooser chooser;
    chooseSeason(chooser, inputs);
    // The book goes straight into the scratch folder, so the page to be opened is its season.html.
    chooser.answers.push_back(toRunPath(dir.path()));
    QWidget owner;
    const BookRun run = runSeasonBook(chooser, &owner);
    QVERIFY(!run.page.empty());

    // The box, shown modal, answered by a press of one of its buttons.
    bool shown = false;
    // showBookNotice does not return until the box is closed, so the answer has to be set up
    // beforehand. A timer of 0 fires as soon as the box's own event loop runs, when the box is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = true;
        QAbstractButton* button = press == QLatin1String("close")
                                      ? box->button(QMessageBox::Close)
                                      : box->findChild<QPushButton*>(press);
        // If the wanted button is missing the box is closed all the same, so that the test goes on
        // to its checks instead of waiting for a user.
        if (button) {
            button->click();
        } else {
            box->done(-1);
        }
    });
    std::vector<QUrl> urls;
    // The function passed in takes the place of opening a browser: it records the address and
    // reports success.
    showBookNotice(&owner, run, [&urls](const QUrl& url) {
        urls.push_back(url);
        return true;
    });
    // Without this a box that was never shown would pass the "Close" row, which expects no
    // address.
    QVERIFY(shown);
    if (!opened) {
        QVERIFY(urls.empty());
        return;
    }
    QCOMPARE(urls.size(), 1u);
    QCOMPARE(urls[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("season.html"))));
}

void MainDialogTest::bookBoxListsTheFirstMessagesAndDetailsThemAll() {
    BookRun run;
    run.folder = "/league/book";
    run.madeFiles = true;
    run.games = 3;
    // Fourteen messages about fourteen different inputs. The message's first field is the index
    // into run.inputs, so both lists have to grow together.
    for (int i = 0; i < 14; ++i) {
        run.inputs.push_back("/league/week" + std::to_string(i) + ".txt");
        run.messages.push_back({static_cast<std::uint32_t>(i), season::about::NotARow{1}});
    }
    run.files.push_back({FileOutcome::Done, "/league/book/season.html", {}});
    run.page = run.files.back().path;
    const std::unique_ptr<QMessageBox> box = makeBookBox(nullptr, run);
    QVERIFY(box);
    const std::vector<std::string> lines = bookMessageLines(run);
    QCOMPARE(lines.size(), 15u);  // the heading and the fourteen
    QStringList shown;
    // The heading counts as one of the lines shown. Of the 15 lines, 5 are left for the details,
    // so the box itself shows the heading and the first nine messages.
    for (std::size_t i = 0; i < bookMessagesShown; ++i) shown << QString::fromStdString(lines[i]);
    QCOMPARE(box->text(), QString::fromStdString(bookSummaryText(run)) + QStringLiteral("\n\n") +
                              shown.join(QLatin1Char('\n')) +
                              QStringLiteral("\n(5 more: see the details)"));
    QStringList all;
    for (const std::string& line : lines) all << QString::fromStdString(line);
    // The details repeat the lines already shown, so that they can be read or copied as one whole
    // list.
    QCOMPARE(box->detailedText(), all.join(QLatin1Char('\n')));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // A short list has no details.
    run.messages.resize(2);
    QVERIFY(makeBookBox(nullptr, run)->detailedText().isEmpty());
}

}  // namespace quillorn::qt

// Makes the application object and runs the test class; it defines main and so stands outside the
// namespace. The .moc file is included below because a Q_OBJECT class declared in a source file
// needs its generated code in that same file.
QTEST_MAIN(quillorn::qt::MainDialogTest)
#include "main_dialog_test.moc"
