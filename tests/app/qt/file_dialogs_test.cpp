// The settings of the two file dialogs, read back without showing them.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/qt/qt_file_chooser.h"

namespace quillorn::qt {
namespace {

using MakeDialog = std::function<std::unique_ptr<QFileDialog>(QWidget* owner)>;

// The maker functions take further arguments, and a std::function cannot carry their defaults.
// Each is therefore wrapped to take just the owner, so that all three fit one column of a data
// table and a row can name the dialog it is about.
const MakeDialog openDialog = [](QWidget* owner) { return makeOpenDialog(owner); };
// The folder is left empty here, since these rows are about settings. The proposed name is fixed,
// so that the "save" row can compare the name box with it.
const MakeDialog saveDialog = [](QWidget* owner) {
    return makeSaveDialog(owner, QString(), QStringLiteral("12_ABC-XYZ_player.txt"));
};
const MakeDialog inputsDialog = [](QWidget* owner) { return makeInputsDialog(owner); };

// Presses, in the message box that exec shows next, the button that pick
// finds in it (none: the box is closed with Escape); whether a box was shown
// is noted in shown.
void pressInNextBox(bool& shown, std::function<QAbstractButton*(QMessageBox&)> pick) {
    // A zero timer fires when an event loop next runs, and here that is the loop inside exec. This
    // must therefore be called before the box is shown, as exec does not return until the box is
    // answered. pick is moved into the timer, but shown is held by reference and must live until
    // the timer has fired.
    QTimer::singleShot(0, [&shown, pick = std::move(pick)] {
        // The cast gives null both when no modal window is up and when the modal window is
        // something other than a message box. In either case shown stays as it was, so the caller
        // can tell that no question was asked.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = true;
        if (QAbstractButton* button = pick(*box)) {
            button->click();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
}

// The filter names as Qt's own dialog lists them.
QStringList shownFilters(QFileDialog& dialog) {
    // The combo box is found by the object name it has in Qt's widget dialog. Without such a box
    // the list stays empty, and a comparison with expected labels fails rather than passing
    // unnoticed.
    QStringList names;
    if (const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
    }
    return names;
}

}  // namespace
}  // namespace quillorn::qt

// Qt requires this macro outside every namespace, so the namespace is closed above and opened
// again below. It must also come before the first addColumn or QFETCH of MakeDialog, which need
// the type known to the meta-type system.
Q_DECLARE_METATYPE(quillorn::qt::MakeDialog)

namespace quillorn::qt {

class FileDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void settings_data();
    void settings();
    void filterPatterns_data();
    void filterPatterns();
    void folderMustExist_data();
    void folderMustExist();
    void pathsRoundTrip();
    void opensInTheFolderGiven();
    void foldersToOpenIn_data();
    void foldersToOpenIn();
    void chooserFollowsTheFoldersChosen();
    void folderDialog();
    void bookChooser();
    void replaceOnlyWhenTold_data();
    void replaceOnlyWhenTold();
    void replaceQuestionNamesTheFirstFewOfManyFiles();
    void emulatorQuestion_data();
    void emulatorQuestion();
    void emulatorPreselected_data();
    void emulatorPreselected();
    void detailsDialog();
};

void FileDialogsTest::settings_data() {
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<int>("fileMode");
    // The filters are as handed to Qt: a label, then the patterns in the last parentheses. A label
    // holds parentheses of its own, so "Text Files (*.txt) (*.txt)" must show as "Text Files
    // (*.txt)", losing its last group and no more. The shown column holds that shorter form.
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("fileName");
    // The enum values go in as int because the columns are declared int. A row's values must match
    // the columns in type and order, or Qt Test stops the run.
    QTest::newRow("open") << openDialog << "Open File" << int(QFileDialog::AcceptOpen)
                          << int(QFileDialog::ExistingFile)
                          << QStringList{"Save State (*.st*;*.ns*) (*.st* *.ns*)",
                                         "All Save States (*.st*;*.ns*;*.fc?;*.ms?) (*.st* *.ns* "
                                         "*.fc? *.ms?)",
                                         "All Files (*.*) (*)"}
                          << QStringList{"Save State (*.st*;*.ns*)",
                                         "All Save States (*.st*;*.ns*;*.fc?;*.ms?)",
                                         "All Files (*.*)"}
                          << QString() << QString();
    // ExistingFiles in place of ExistingFile is what lets several files be chosen at once. The
    // first filter joins the save state patterns with *.txt, since the book takes both kinds.
    QTest::newRow("season book's files")
        << inputsDialog << "Season Book: Open Files" << int(QFileDialog::AcceptOpen)
        << int(QFileDialog::ExistingFiles)
        << QStringList{"Save States and Text Files (*.st*;*.ns*;*.fc?;*.ms?;*.txt) (*.st* *.ns* "
                       "*.fc? *.ms? *.txt)",
                       "All Save States (*.st*;*.ns*;*.fc?;*.ms?) (*.st* *.ns* *.fc? *.ms?)",
                       "Text Files (*.txt) (*.txt)", "All Files (*.*) (*)"}
        << QStringList{"Save States and Text Files (*.st*;*.ns*;*.fc?;*.ms?;*.txt)",
                       "All Save States (*.st*;*.ns*;*.fc?;*.ms?)", "Text Files (*.txt)",
                       "All Files (*.*)"}
        << QString() << QString();
    // The save dialog keeps Qt's own title.
    QTest::newRow("save") << saveDialog << "Save As" << int(QFileDialog::AcceptSave)
                          << int(QFileDialog::AnyFile)
                          << QStringList{"Text Files (*.txt) (*.txt)", "All Files (*.*) (*)"}
                          << QStringList{"Text Files (*.txt)", "All Files (*.*)"} << "txt"
                          << "12_ABC-XYZ_player.txt";
}

void FileDialogsTest::settings() {
    QFETCH(MakeDialog, make);
    QFETCH(QString, title);
    QFETCH(int, acceptMode);
    QFETCH(int, fileMode);
    QFETCH(QStringList, filters);
    QFETCH(QStringList, shown);
    QFETCH(QString, suffix);
    QFETCH(QString, fileName);
    // The owner is declared before the dialog so that it is destroyed after it. The dialog is both
    // the owner's child and held by a unique_ptr, and in the other order the owner would delete it
    // first and the pointer would delete it again.
    QWidget owner;
    const std::unique_ptr<QFileDialog> dialog = make(&owner);
    QCOMPARE(dialog->parent(), &owner);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(int(dialog->acceptMode()), acceptMode);
    QCOMPARE(int(dialog->fileMode()), fileMode);
    QCOMPARE(dialog->nameFilters(), filters);
    // Qt's own dialog names the selected filter by its label.
    QCOMPARE(dialog->selectedNameFilter(), shown.first());
    QCOMPARE(dialog->defaultSuffix(), suffix);
    // Only the filters' labels show. Nothing else is set: the platform's own
    // dialog where it has one, and the question before a file is replaced.
    QCOMPARE(dialog->options(), QFileDialog::Options(QFileDialog::HideNameFilterDetails));
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    // The labels are read from the combo box as well, because nameFilters above gives back the
    // full strings even when the patterns are hidden from the user.
    QCOMPARE(shownFilters(*dialog), shown);
    // The proposed name is read from the name box itself, found by its object name in Qt's widget
    // dialog, and not through selectedFiles, which would give a full path. For the dialogs that
    // open files the box must be empty.
    const auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), fileName);
    QVERIFY(!dialog->isVisible());
}

void FileDialogsTest::filterPatterns_data() {
    QTest::addColumn<MakeDialog>("make");
    // The filter is given as an index into the dialog's own list, so a row depends on the order of
    // the filters: for the open dialog 0 is save states, 1 all save states and 2 all files.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("save state .st0") << openDialog << 0 << "week12.st0" << true;
    QTest::newRow("save state .ns1") << openDialog << 0 << "game3.ns1" << true;
    // The star after .st takes any ending, so *.st* covers .st0, .sta and .state alike.
    QTest::newRow("save state .state") << openDialog << 0 << "game12.state" << true;
    QTest::newRow("save state, not .txt") << openDialog << 0 << "notes.txt" << false;
    QTest::newRow("save state, not .nes") << openDialog << 0 << "football.nes" << false;
    // This name is refused by the first filter and accepted by the second, which adds *.fc? and
    // *.ms?. The pair of rows shows that the two filters really differ.
    QTest::newRow("save state, not .fc1") << openDialog << 0 << "game14.fc1" << false;
    QTest::newRow("all save states .fc1") << openDialog << 1 << "game14.fc1" << true;
    QTest::newRow("all save states .mss") << openDialog << 1 << "game_1.mss" << true;
    QTest::newRow("all save states .mst") << openDialog << 1 << "game_1.mst" << true;
    // A star also spans dots: *.st* matches "game.state.auto" with "game" before the .st and
    // "ate.auto" after it.
    QTest::newRow("all save states .state.auto") << openDialog << 1 << "game.state.auto" << true;
    // The match comes from *.ns*, as ".nst" begins with .ns. In "football.nes" an e stands between
    // the n and the s, so the next row must be refused.
    QTest::newRow("all save states .nst") << openDialog << 1 << "week2.nst" << true;
    QTest::newRow("all save states, not .nes") << openDialog << 1 << "football.nes" << false;
    QTest::newRow("all save states, not .txt") << openDialog << 1 << "notes.txt" << false;
    // The pattern for all files is a bare star. The "*.*" in the label would demand a dot, and
    // "README" has none.
    QTest::newRow("open, all files without dot") << openDialog << 2 << "README" << true;
    QTest::newRow("season files .nst") << inputsDialog << 0 << "week2.nst" << true;
    QTest::newRow("season files .fc1") << inputsDialog << 0 << "game14.fc1" << true;
    QTest::newRow("season files .txt") << inputsDialog << 0 << "12_ABC-XYZ_team.txt" << true;
    QTest::newRow("season files, not .csv") << inputsDialog << 0 << "standings.csv" << false;
    QTest::newRow("text files .txt") << saveDialog << 0 << "12_ABC-XYZ_team.txt" << true;
    QTest::newRow("text files, not .csv") << saveDialog << 0 << "team.csv" << false;
    QTest::newRow("save, all files .csv") << saveDialog << 1 << "team.csv" << true;
}

void FileDialogsTest::filterPatterns() {
    QFETCH(MakeDialog, make);
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const std::unique_ptr<QFileDialog> dialog = make(nullptr);
    // Selecting the filter is what hands its patterns to the folder model, so it must come before
    // the model is read. The full filter string is passed, patterns included.
    dialog->selectNameFilter(dialog->nameFilters().at(filter));
    // The patterns that Qt's dialog filters its folder listing with.
    const auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(QDir::match(model->nameFilters(), name), matches);
}

void FileDialogsTest::folderMustExist_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("exists");
    // The file is not created in either row. What is asked is whether the folder that would hold
    // it exists, as a file about to be saved need not be there yet.
    QTest::newRow("in the folder") << "12_ABC-XYZ_player.txt" << true;
    QTest::newRow("in a missing folder") << "nosuch/12_ABC-XYZ_player.txt" << false;
}

void FileDialogsTest::folderMustExist() {
    QFETCH(QString, relativePath);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(folderExists(dir.filePath(relativePath)), exists);
}

void FileDialogsTest::pathsRoundTrip() {
    // The path holds a space and a letter outside ASCII, so a conversion that went through the
    // wrong encoding or dropped bytes would show.
    const QString path = QStringLiteral("/saves/Spieltag \u00fc 12.st0");
    const std::string runPath = toRunPath(path);
    // The run's paths are bytes in the encoding the system uses for file names, which
    // QFile::encodeName gives. The next line checks that the way back loses nothing.
    QCOMPARE(QByteArray::fromStdString(runPath), QFile::encodeName(path));
    QCOMPARE(fromRunPath(runPath), path);
}

void FileDialogsTest::opensInTheFolderGiven() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A temporary folder may be reached through a symbolic link. Its canonical path is used for
    // both the request and the comparison, so that the two cannot differ in spelling alone.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const std::unique_ptr<QFileDialog> open = makeOpenDialog(nullptr, folder);
    QCOMPARE(open->directory().absolutePath(), folder);
    const std::unique_ptr<QFileDialog> save =
        makeSaveDialog(nullptr, folder, QStringLiteral("12_ABC-XYZ_team.txt"));
    QCOMPARE(save->directory().absolutePath(), folder);
    const auto* nameEdit = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), QStringLiteral("12_ABC-XYZ_team.txt"));
}

void FileDialogsTest::foldersToOpenIn_data() {
    QTest::addColumn<QString>("opened");  // "states", "stats", "books", "gone" in a scratch folder
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("book");
    // The last three columns are the folders expected for the open, save and book dialogs, in that
    // order. An empty name stands for no folder, which leaves the choice to Qt.
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("bookAt");
    QTest::newRow("nothing chosen yet") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "";
    // With only a save state chosen, all three dialogs follow it, because the save and book
    // folders fall back to the opened one.
    QTest::newRow("a save state chosen") << "states"
                                         << ""
                                         << ""
                                         << "states"
                                         << "states"
                                         << "states";
    // Saving moves the save dialog and, for want of a book folder, the book dialog. The open
    // dialog stays with the save states.
    QTest::newRow("a file saved") << "states"
                                  << "stats"
                                  << ""
                                  << "states"
                                  << "stats"
                                  << "stats";
    // The folder "gone" is never created. A remembered folder that no longer exists is passed over
    // as if it had not been chosen, so saving returns to "states".
    QTest::newRow("the saved-to folder gone") << "states"
                                              << "gone"
                                              << ""
                                              << "states"
                                              << "states"
                                              << "states";
    QTest::newRow("a book written") << "states"
                                    << "stats"
                                    << "books"
                                    << "states"
                                    << "stats"
                                    << "books";
    // The fallback goes one step at a time: with the book's folder missing the answer is "stats",
    // the folder last saved to, and not "states".
    QTest::newRow("the book's folder gone") << "states"
                                            << "stats"
                                            << "gone"
                                            << "states"
                                            << "stats"
                                            << "stats";
}

void FileDialogsTest::foldersToOpenIn() {
    QFETCH(QString, opened);
    QFETCH(QString, saved);
    QFETCH(QString, book);
    QFETCH(QString, open);
    QFETCH(QString, save);
    QFETCH(QString, bookAt);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* folder : {"states", "stats", "books"})
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(folder)));
    // An empty name must stay empty. Passed to filePath it would give the scratch folder itself,
    // which exists, and the row for nothing chosen would test something else.
    const auto in = [&dir](const QString& name) {
        return name.isEmpty() ? QString() : dir.filePath(name);
    };
    const DialogFolders folders{in(opened), in(saved), in(book)};
    QCOMPARE(openFolder(folders), in(open));
    QCOMPARE(saveFolder(folders), in(save));
    QCOMPARE(bookFolder(folders), in(bookAt));
}

void FileDialogsTest::chooserFollowsTheFoldersChosen() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(QFileInfo(dir.path()).canonicalFilePath());
    for (const char* folder : {"states", "more", "stats", "elsewhere"})
        QVERIFY(top.mkdir(QLatin1String(folder)));
    // The open dialog accepts existing files only, so the save states must be on disk. The files
    // saved below need no such preparation.
    for (const char* state : {"states/week01.sta", "more/week02.sta"}) {
        QFile file(top.filePath(QLatin1String(state)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Each answer is given in the dialog that exec shows: the folder it opened
    // in is noted, then the file is chosen (or, for an empty path, the dialog
    // is cancelled after a look at another folder).
    QStringList openedIn;
    // One call arms one answer, so it must come just before the chooser call it is meant for. The
    // path is captured by value because the parameter is gone by the time the timer fires, while
    // openedIn and top outlive every dialog.
    const auto answer = [&openedIn, &top](const QString& path) {
        QTimer::singleShot(0, [&openedIn, &top, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            openedIn << QDir(top).relativeFilePath(dialog->directory().absolutePath());
            if (path.isEmpty()) {
                // The look at another folder before the cancel shows that browsing alone is not
                // remembered: "elsewhere" must not turn up in openedIn afterwards.
                dialog->setDirectory(top.filePath(QStringLiteral("elsewhere")));
                dialog->reject();
                return;
            }
            dialog->selectFile(top.filePath(path));
            // QFileDialog makes accept protected, but in QDialog it is a public virtual slot.
            // Through the cast the call is allowed and still runs QFileDialog's own version, which
            // checks the chosen name before it closes the dialog.
            static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
        });
    };
    const auto chosen = [&top](const std::optional<std::string>& path) {
        return path ? top.relativeFilePath(fromRunPath(*path)) : QStringLiteral("(cancelled)");
    };

    // A single chooser serves all six dialogs, as the folders chosen are remembered in it from one
    // call to the next.
    QtFileChooser chooser;
    QWidget owner;
    QStringList answers;
    answer(QStringLiteral("states/week01.sta"));
    answers << chosen(chooser.chooseInput(&owner));
    answer(QString());  // the player file cancelled after a look elsewhere
    answers << chosen(chooser.chooseOutput(&owner, "01_AAA-BBB_player.txt"));
    answer(QStringLiteral("stats/01_team.txt"));
    answers << chosen(chooser.chooseOutput(&owner, "01_AAA-BBB_team.txt"));
    answer(QStringLiteral("more/week02.sta"));
    answers << chosen(chooser.chooseInput(&owner));
    answer(QStringLiteral("stats/02_player.txt"));
    answers << chosen(chooser.chooseOutput(&owner, "02_AAA-BBB_player.txt"));
    answer(QStringLiteral("stats/02_team.txt"));
    answers << chosen(chooser.chooseOutput(&owner, "02_AAA-BBB_team.txt"));

    QCOMPARE(answers, (QStringList{"states/week01.sta", "(cancelled)", "stats/01_team.txt",
                                   "more/week02.sta", "stats/02_player.txt", "stats/02_team.txt"}));
    // The first open dialog in Qt's working folder is not compared: it is
    // wherever the test runs.
    QCOMPARE(openedIn.mid(1), (QStringList{"states", "states", "states", "stats", "stats"}));
}

void FileDialogsTest::folderDialog() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    QWidget owner;
    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(&owner, folder);
    QCOMPARE(dialog->parent(), &owner);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Season Book: Choose a Folder"));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    // The whole set of options is compared, so any option beyond ShowDirsOnly would fail here too.
    QCOMPARE(dialog->options(), QFileDialog::Options(QFileDialog::ShowDirsOnly));
    QCOMPARE(dialog->directory().absolutePath(), folder);
    QVERIFY(!dialog->isVisible());
}

void FileDialogsTest::bookChooser() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(QFileInfo(dir.path()).canonicalFilePath());
    for (const char* folder : {"states", "book"}) QVERIFY(top.mkdir(QLatin1String(folder)));
    for (const char* state : {"states/week01.st0", "states/week02.st0", "states/03_team.txt"}) {
        QFile file(top.filePath(QLatin1String(state)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Each answer in the dialog that exec shows: files or a folder chosen
    // (none: cancelled), and the folder it opened in noted.
    QStringList openedIn;
    // The number of paths picks the way of answering: none cancels, one is selected by its full
    // path, and several are typed as names. As those names carry no folder, all paths of one
    // answer must lie in the same folder.
    const auto answer = [&openedIn, &top](const QStringList& paths) {
        QTimer::singleShot(0, [&openedIn, &top, paths] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            openedIn << top.relativeFilePath(dialog->directory().absolutePath());
            if (paths.isEmpty()) {
                dialog->reject();
                return;
            }
            if (paths.size() == 1) {
                dialog->selectFile(top.filePath(paths.front()));
            } else {
                // Qt's own dialog takes several names quoted in its name box.
                dialog->setDirectory(QFileInfo(top.filePath(paths.front())).absolutePath());
                // The quoted names are taken relative to the folder the dialog was just moved to.
                // The text ends up as "week01.st0" "week02.st0" "03_team.txt", with a space
                // between the names.
                QStringList quoted;
                for (const QString& path : paths)
                    quoted << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
                dialog->selectFile(quoted.join(QLatin1Char(' ')));
            }
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    QtFileChooser chooser;
    QWidget owner;
    // A cancelled dialog must give no value at all, which differs from an empty list of files.
    answer({});
    QVERIFY(!chooser.chooseInputs(&owner));
    const QStringList states{"states/week01.st0", "states/week02.st0", "states/03_team.txt"};
    answer(states);
    const std::optional<std::vector<std::string>> inputs = chooser.chooseInputs(&owner);
    QVERIFY(inputs);
    QStringList chosen;
    for (const std::string& input : *inputs) chosen << top.relativeFilePath(fromRunPath(input));
    // Both lists are sorted because the order in which the dialog returns several files is not
    // what is tested here.
    chosen.sort();
    QStringList expected = states;
    expected.sort();
    QCOMPARE(chosen, expected);
    // The folder dialog opens where the files were, then where the book went.
    answer({});
    QVERIFY(!chooser.chooseFolder(&owner));
    // The dialog cancelled just before must not have changed the folder, so this one opens at
    // "states" again. Accepting "book" is what moves the next one there.
    answer({QStringLiteral("book")});
    QCOMPARE(chooser.chooseFolder(&owner), std::optional(toRunPath(top.filePath("book"))));
    answer({});
    QVERIFY(!chooser.chooseFolder(&owner));
    // (Both files dialogs opened in Qt's working folder, wherever the test runs.)
    QCOMPARE(openedIn.mid(2), (QStringList{"states", "states", "book"}));
}

void FileDialogsTest::replaceOnlyWhenTold_data() {
    QTest::addColumn<QStringList>("there");  // of the book's files, those there already
    QTest::addColumn<int>("answer");         // the button pressed, when asked
    QTest::addColumn<bool>("replace");
    // The answer No is deliberately at odds with the expected result: were a box shown, No would
    // be pressed and replace would come out false.
    QTest::newRow("none there: not asked") << QStringList{} << int(QMessageBox::No) << true;
    QTest::newRow("one there, Yes") << QStringList{"season.html"} << int(QMessageBox::Yes) << true;
    QTest::newRow("two there, No")
        << QStringList{"games.csv", "season.html"} << int(QMessageBox::No) << false;
    // The prefix "link:" asks the test for a symbolic link in place of a file, and NoButton makes
    // the helper press Escape, which must count as a refusal.
    QTest::newRow("a dangling link there, Escape")
        << QStringList{"link:players.csv"} << int(QMessageBox::NoButton) << false;
}

void FileDialogsTest::replaceOnlyWhenTold() {
    QFETCH(QStringList, there);
    QFETCH(int, answer);
    QFETCH(bool, replace);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList existing;
    for (QString name : there) {
        if (name.startsWith(QLatin1String("link:"))) {
            name = name.mid(5);
            // The link's target is not created, so a check that follows links would report nothing
            // there. The link still occupies the name, and existingFiles must list it.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(name)));
        } else {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        existing << dir.filePath(name);
    }
    std::vector<std::string> paths;
    // The result of existingFiles is compared in order, so the names in a row must stand in the
    // order of this list: "games.csv" before "season.html".
    for (const char* name : {"standings.csv", "players.csv", "games.csv", "season.html"})
        paths.push_back(toRunPath(dir.filePath(QLatin1String(name))));
    QCOMPARE(existingFiles(paths), existing);

    QString asked;
    bool shown = false;
    pressInNextBox(shown, [&asked, answer](QMessageBox& box) -> QAbstractButton* {
        asked = box.text();
        // No is the default: Enter does not replace.
        if (box.defaultButton() != box.button(QMessageBox::No)) return nullptr;
        // A null button makes the helper close the box with Escape. That also happens when No is
        // not the default, and then the row that expects Yes to replace fails.
        return answer == QMessageBox::NoButton
                   ? nullptr
                   : box.button(static_cast<QMessageBox::StandardButton>(answer));
    });
    QtFileChooser chooser;
    QWidget owner;
    QCOMPARE(chooser.mayReplace(&owner, paths), replace);
    QCOMPARE(shown, !there.isEmpty());
    if (!shown) {
        // The timer holds references to asked and shown, which end with this function. It has to
        // fire before the return, or it would later write to variables that are gone and might
        // answer a box of the next test.
        QCoreApplication::processEvents();  // the timer, with no box to answer
        return;
    }
    for (const QString& path : existing)
        QVERIFY2(asked.contains(QDir::toNativeSeparators(path)), qPrintable(asked));
    // No row puts "standings.csv" on disk, so the question must not name it: the user is asked
    // about files that would be replaced and not about the whole book.
    QVERIFY2(!asked.contains(QStringLiteral("standings.csv")), qPrintable(asked));
}

void FileDialogsTest::replaceQuestionNamesTheFirstFewOfManyFiles() {
    // A book and its website there already: the first paths named, the rest counted.
    QStringList existing;
    // The paths differ only in their number, from 0 to 39, so each can be looked for in the text
    // by itself.
    for (int i = 0; i < 40; ++i)
        existing << QStringLiteral("/league/book/site/games/%1.html").arg(i);
    QWidget owner;
    const std::unique_ptr<QMessageBox> box = makeReplaceBox(&owner, existing);
    const QString text = box->text();
    QVERIFY2(text.startsWith(QStringLiteral("40 files of the season book are there already:\n")),
             qPrintable(text));
    // Each path is looked for together with a line end, so it must stand whole at the end of a
    // line. The test runs both ways: the first replaceBoxPaths must be there, and every later one
    // must be absent.
    for (qsizetype i = 0; i < existing.size(); ++i)
        QCOMPARE(text.contains(QDir::toNativeSeparators(existing[i]) + QLatin1Char('\n')),
                 i < replaceBoxPaths);
    QVERIFY2(text.contains(QStringLiteral("\nand %1 more\n").arg(40 - replaceBoxPaths)),
             qPrintable(text));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
}

void FileDialogsTest::emulatorQuestion_data() {
    // The captions are compared with their ampersands, since text() returns them unaltered. The
    // marked letters N, T and V differ, so each emulator has its own shortcut key.
    QTest::addColumn<QString>("press");  // the button's caption; "" cancels
    QTest::addColumn<int>("emulator");   // index into bookEmulators; -1 none
    QTest::newRow("Nesticle") << "&Nesticle" << 0;
    QTest::newRow("Nestopia") << "Nes&topia" << 1;
    QTest::newRow("VirtuaNES") << "&VirtuaNES" << 2;
    QTest::newRow("Cancel") << "" << -1;
}

void FileDialogsTest::emulatorQuestion() {
    QFETCH(QString, press);
    QFETCH(int, emulator);
    QString asked;
    bool shown = false;
    pressInNextBox(shown, [&asked, press](QMessageBox& box) -> QAbstractButton* {
        asked = box.text();
        if (press.isEmpty()) return box.button(QMessageBox::Cancel);
        // When no button has the caption, null is returned and the box is closed with Escape. The
        // chooser then gives no emulator, and the check on chosen fails for that row.
        for (QAbstractButton* button : box.buttons())
            if (button->text() == press) return button;
        return nullptr;
    });
    QtFileChooser chooser;
    QWidget owner;
    // The count of 3 must come back at the start of the question. No emulator is suggested here;
    // suggestions have their own test below.
    const std::optional<SourceProfile> chosen = chooser.chooseEmulator(&owner, 3, std::nullopt);
    QVERIFY(shown);
    QVERIFY2(asked.startsWith(QStringLiteral("3 of the files")), qPrintable(asked));
    if (emulator < 0) {
        QVERIFY(!chosen);
        return;
    }
    QVERIFY(chosen);
    // The chooser returns a whole profile, which must equal the entry of bookEmulators at the
    // row's index. The order of that table is therefore part of what the rows rely on.
    QVERIFY(*chosen == bookEmulators.at(static_cast<std::size_t>(emulator)));
}

void FileDialogsTest::emulatorPreselected_data() {
    QTest::addColumn<int>("suggested");  // index into bookEmulators; -1 none
    QTest::addColumn<QString>("preselected");
    // With nothing to suggest, Enter must not pick an emulator by accident, so Cancel is the
    // default.
    QTest::newRow("none: Cancel, not the first emulator") << -1 << "Cancel";
    QTest::newRow("Nesticle") << 0 << "&Nesticle";
    QTest::newRow("Nestopia") << 1 << "Nes&topia";
    QTest::newRow("VirtuaNES") << 2 << "&VirtuaNES";
}

void FileDialogsTest::emulatorPreselected() {
    QFETCH(int, suggested);
    QFETCH(QString, preselected);
    QWidget owner;
    // The box is given just the kind of the suggested profile. An index of -1 becomes no
    // suggestion, and is tested first because at() would throw on it once converted to an unsigned
    // number.
    const std::optional<SourceKind> kind =
        suggested < 0 ? std::nullopt
                      : std::optional(bookEmulators.at(static_cast<std::size_t>(suggested)).kind);
    const std::unique_ptr<QMessageBox> box = makeEmulatorBox(&owner, 2, kind);
    QVERIFY(box->defaultButton() != nullptr);
    QCOMPARE(box->defaultButton()->text(), preselected);
    // Enter takes the preselected button.
    QString pressed;
    QTimer::singleShot(0, [&pressed] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown) return;
        pressed = shown->defaultButton()->text();
        // The key goes to the default button itself, so the result does not depend on which widget
        // has the focus. The caption is noted beforehand, while the box is still up.
        QTest::keyClick(shown->defaultButton(), Qt::Key_Return);
    });
    box->exec();
    QCOMPARE(pressed, preselected);
    // The comparison above shows which button was the default while the box was up. This one shows
    // that Return really clicked it.
    QVERIFY(box->clickedButton() == box->defaultButton());
}

void FileDialogsTest::detailsDialog() {
    QWidget owner;
    const std::unique_ptr<QDialog> dialog = makeDetailsDialog(&owner);
    auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("bookTitle"));
    auto* labels = dialog->findChild<QLineEdit*>(QStringLiteral("labelsFile"));
    // Both fields are used through their pointers below, so a missing one must end the test here.
    QVERIFY(title && labels);
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("browseLabels")));
    // As offered: the book's own title and no labels.
    BookDetails details = detailsOf(*dialog);
    QCOMPARE(QString::fromStdString(details.title), QStringLiteral("Season book"));
    // An empty labels field has to stay empty. Made full like a relative path, it would become the
    // working folder and pass for a labels file.
    QVERIFY(details.labelsPath.empty());
    // As typed: the title as it is, a relative labels path made full.
    title->setText(QStringLiteral("Demo League \u00e9t\u00e9"));
    labels->setText(QStringLiteral("labels.txt"));
    // The details are a copy of what the fields held when they were read, so they are read again
    // after the typing.
    details = detailsOf(*dialog);
    // The title is decoded as UTF-8, whereas the labels path on the next line is a file name and
    // goes through fromRunPath.
    QCOMPARE(QString::fromStdString(details.title), QStringLiteral("Demo League \u00e9t\u00e9"));
    QCOMPARE(fromRunPath(details.labelsPath), QDir::current().absoluteFilePath("labels.txt"));
}

}  // namespace quillorn::qt

// The macro supplies main: it creates the QApplication that the widgets need before any of them is
// made, then runs the slots of the class.
QTEST_MAIN(quillorn::qt::FileDialogsTest)
#include "file_dialogs_test.moc"
