// The settings of the two file dialogs, read back without showing them.
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/qt/qt_file_chooser.h"

namespace quillorn::qt {
namespace {

using MakeDialog = std::function<std::unique_ptr<QFileDialog>(QWidget* owner)>;

const MakeDialog openDialog = [](QWidget* owner) { return makeOpenDialog(owner); };
const MakeDialog saveDialog = [](QWidget* owner) {
    return makeSaveDialog(owner, QStringLiteral("12_ABC-XYZ_player.txt"));
};

// The filter names as Qt's own dialog lists them.
QStringList shownFilters(QFileDialog& dialog) {
    QStringList names;
    if (const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
    }
    return names;
}

}  // namespace
}  // namespace quillorn::qt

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
};

void FileDialogsTest::settings_data() {
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("open") << openDialog << "Open File" << int(QFileDialog::AcceptOpen)
                          << int(QFileDialog::ExistingFile)
                          << QStringList{"Save State (*.st*;*.ns*) (*.st* *.ns*)",
                                         "All Files (*.*) (*)"}
                          << QStringList{"Save State (*.st*;*.ns*)", "All Files (*.*)"} << QString()
                          << QString();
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
    QCOMPARE(shownFilters(*dialog), shown);
    const auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), fileName);
    QVERIFY(!dialog->isVisible());
}

void FileDialogsTest::filterPatterns_data() {
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("save state .st0") << openDialog << 0 << "week12.st0" << true;
    QTest::newRow("save state .ns1") << openDialog << 0 << "game3.ns1" << true;
    QTest::newRow("save state .state") << openDialog << 0 << "game12.state" << true;
    QTest::newRow("save state, not .txt") << openDialog << 0 << "notes.txt" << false;
    QTest::newRow("save state, not .nes") << openDialog << 0 << "football.nes" << false;
    QTest::newRow("open, all files without dot") << openDialog << 1 << "README" << true;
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
    dialog->selectNameFilter(dialog->nameFilters().at(filter));
    // The patterns that Qt's dialog filters its folder listing with.
    const auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(QDir::match(model->nameFilters(), name), matches);
}

void FileDialogsTest::folderMustExist_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("exists");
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
    const QString path = QStringLiteral("/saves/Spieltag \u00fc 12.st0");
    const std::string runPath = toRunPath(path);
    QCOMPARE(QByteArray::fromStdString(runPath), QFile::encodeName(path));
    QCOMPARE(fromRunPath(runPath), path);
}

}  // namespace quillorn::qt

QTEST_MAIN(quillorn::qt::FileDialogsTest)
#include "file_dialogs_test.moc"
