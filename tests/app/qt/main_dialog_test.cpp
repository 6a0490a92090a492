// The main dialog: its buttons, the commands they send, and how it ends.
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "app/qt/dialog_units.h"
#include "app/qt/failure_notice.h"
#include "app/qt/main_dialog.h"
#include "app/qt/qt_file_chooser.h"
#include "support/expected_buttons.h"
#include "support/scripted_chooser.h"

Q_DECLARE_METATYPE(quillorn::SourceProfile)
Q_DECLARE_METATYPE(std::function<void(quillorn::qt::MainDialog&)>)
using ButtonWidths = std::array<int, quillorn::dialogButtons.size()>;
Q_DECLARE_METATYPE(ButtonWidths)

namespace quillorn::qt {
namespace {

using test::ChooserCall;
using test::ScriptedChooser;
using DialogAction = std::function<void(MainDialog&)>;

struct RunCall {
    WindowHandle owner;
    SourceProfile profile;
    RunReport report;
};

// A dialog whose runs are the real runExtraction, recorded; failure notices
// are recorded instead of shown.
struct Harness {
    ScriptedChooser chooser;
    std::vector<RunCall> runs;
    std::vector<std::pair<QWidget*, RunReport>> notices;
    MainDialog dialog{
        chooser, DialogActions{[this](FileChooser& c, WindowHandle owner, SourceProfile profile) {
                                   RunReport report = runExtraction(c, owner, profile);
                                   runs.push_back({owner, profile, report});
                                   return report;
                               },
                               [this](QWidget* owner, const RunReport& report) {
                                   notices.emplace_back(owner, report);
                               }}};

    void showActive() {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

QPushButton* buttonAt(MainDialog& dialog, int index) {
    return dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).value(index);
}

std::string writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return toRunPath(file.fileName());
}

QByteArray readFile(const std::string& path) {
    QFile file(fromRunPath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save state whose every byte differs from its neighbours', so that each
// offset reads something of its own.
QByteArray patternedSaveState(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

}  // namespace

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
};

void MainDialogTest::buttons_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("dialogUnits");
    for (std::size_t i = 0; i < test::expectedButtons.size(); ++i) {
        const test::ExpectedButton& b = test::expectedButtons[i];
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
    QCOMPARE(h.dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 7);
    QPushButton* button = buttonAt(h.dialog, index);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->objectName(), QStringLiteral("command%1").arg(id));
    QCOMPARE(button->property(commandIdProperty).toInt(), id);
    QCOMPARE(h.dialog.commandButton(static_cast<std::uint16_t>(id)), button);
    // Each button keeps its row and height, and is at least as wide as in
    // dialog units, with room for its caption and an average character on
    // either side.
    const DialogBaseUnits units = dialogBaseUnits(h.dialog.font());
    const QRect pixels = dialogUnitsToPixels(dialogUnits, units);
    const QRect geometry = button->geometry();
    QCOMPARE(geometry.y(), pixels.y());
    QCOMPARE(geometry.height(), pixels.height());
    QVERIFY2(geometry.width() >= pixels.width(), qPrintable(QString::number(geometry.width())));
    const int text = button->fontMetrics().horizontalAdvance(QString(caption).remove('&'));
    QVERIFY2(geometry.width() >= text + 2 * units.x,
             qPrintable(QStringLiteral("%1 for a caption of %2").arg(geometry.width()).arg(text)));
    QVERIFY(h.dialog.rect().contains(geometry));
    h.showActive();
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
}

void MainDialogTest::tabOrderFollowsTheButtons() {
    Harness h;
    h.showActive();
    buttonAt(h.dialog, 0)->setFocus(Qt::OtherFocusReason);
    QList<int> visited;
    for (int i = 0; i < 8; ++i) {
        visited << QApplication::focusWidget()->property(commandIdProperty).toInt();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QList<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1000}));
}

void MainDialogTest::columnsShareOneEdgeAndWidth() {
    Harness h;
    const DialogBaseUnits units = dialogBaseUnits(h.dialog.font());
    const QRect dialog = dialogUnitsToPixels(QRect(0, 0, 135, 90), units);
    const auto px = [&](int dialogUnits) { return dialogUnitsToPixels(dialogUnits, units.x, 4); };
    const int gap = px(95) - (px(10) + px(80));
    const int margin = px(135) - (px(95) + px(30));
    const QList<QList<int>> columns{{0, 1, 2}, {3, 4, 5}};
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
        previousRight = first.x() + first.width();
    }
    // The extraction buttons start where the leftmost of them starts in
    // dialog units; the dialog keeps its right margin.
    QCOMPARE(buttonAt(h.dialog, 0)->x(), px(10));
    QVERIFY(h.dialog.width() >= dialog.width());
    QVERIFY(h.dialog.width() - previousRight >= margin);
    // "E&xit" in the middle, below them.
    const QRect exit = buttonAt(h.dialog, 6)->geometry();
    QVERIFY2(qAbs(exit.x() + exit.width() / 2 - h.dialog.width() / 2) <= 1,
             qPrintable(QStringLiteral("%1 wide at %2").arg(exit.width()).arg(exit.x())));
}

void MainDialogTest::placement_data() {
    // At 6 x 13 pixels a base unit, where each button has room for its
    // caption, the buttons stand where their dialog units say, but for the
    // extraction buttons' one left edge and width and the centred exit.
    using Needs = ButtonWidths;
    QTest::addColumn<Needs>("needed");
    QTest::addColumn<QRect>("extraction");  // the left column's edge and width
    QTest::addColumn<QRect>("partial");     // the right column's
    QTest::addColumn<QRect>("exit");
    QTest::addColumn<QSize>("size");
    const Needs none{};
    QTest::newRow("captions that fit") << none << QRect(15, 16, 120, 23) << QRect(143, 16, 45, 23)
                                       << QRect(64, 114, 75, 23) << QSize(203, 146);
    Needs wideVirtuaNES = none;
    wideVirtuaNES[2] = 150;
    QTest::newRow("a wide extraction caption widens its column and the dialog")
        << wideVirtuaNES << QRect(15, 16, 150, 23) << QRect(173, 16, 45, 23)
        << QRect(79, 114, 75, 23) << QSize(233, 146);
    Needs widePartial = none;
    widePartial[4] = 60;
    QTest::newRow("a wide partial caption widens its column and the dialog")
        << widePartial << QRect(15, 16, 120, 23) << QRect(143, 16, 60, 23) << QRect(71, 114, 75, 23)
        << QSize(218, 146);
    Needs wideExit = none;
    wideExit[6] = 100;
    QTest::newRow("a wide exit caption stays in the middle")
        << wideExit << QRect(15, 16, 120, 23) << QRect(143, 16, 45, 23) << QRect(51, 114, 100, 23)
        << QSize(203, 146);
}

void MainDialogTest::placement() {
    QFETCH(ButtonWidths, needed);
    QFETCH(QRect, extraction);
    QFETCH(QRect, partial);
    QFETCH(QRect, exit);
    QFETCH(QSize, size);
    const DialogPlacement placement = placeButtons(DialogBaseUnits{6, 13}, needed);
    QCOMPARE(placement.size, size);
    const int rows[] = {16, 49, 81};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(placement.buttons[static_cast<std::size_t>(row)],
                 QRect(extraction.x(), rows[row], extraction.width(), extraction.height()));
        QCOMPARE(placement.buttons[static_cast<std::size_t>(row + 3)],
                 QRect(partial.x(), rows[row], partial.width(), partial.height()));
    }
    QCOMPARE(placement.buttons[6], exit);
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
    QTest::newRow("first button, 7x15")
        << QRect(15, 10, 72, 14) << 7 << 15 << QRect(26, 19, 126, 26);
    QTest::newRow("whole dialog, 7x15") << QRect(0, 0, 135, 90) << 7 << 15 << QRect(0, 0, 236, 169);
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
    QVERIFY2(qAbs(units.x * 52 - letters) <= 26,
             qPrintable(QStringLiteral("%1 for %2").arg(units.x).arg(letters)));
    QCOMPARE(units.y, metrics.height());
    // 135 x 90 dialog units, wider where the captions need more room.
    int right = 0;
    for (const QPushButton* button : h.dialog.findChildren<QPushButton*>())
        right = std::max(right, button->geometry().right() + 1);
    const auto px = [&](int dialogUnits) { return dialogUnitsToPixels(dialogUnits, units.x, 4); };
    const QSize size(std::max(px(135), right + px(135) - (px(95) + px(30))),
                     dialogUnitsToPixels(90, units.y, 8));
    QCOMPARE(h.dialog.size(), size);
    QCOMPARE(h.dialog.minimumSize(), size);
    QCOMPARE(h.dialog.maximumSize(), size);
}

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
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    QTest::mouseClick(buttonAt(h.dialog, index), Qt::LeftButton);
    QCOMPARE(h.runs.size(), 1u);
    QCOMPARE(h.runs[0].owner, static_cast<WindowHandle>(static_cast<QWidget*>(&h.dialog)));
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
    QTest::newRow("Alt+N") << int(Qt::Key_N) << 1 << nesticleProfile << false;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << 1 << nestopiaProfile << false;
    QTest::newRow("Alt+V") << int(Qt::Key_V) << 1 << virtuanesProfile << false;
    QTest::newRow("Alt+X") << int(Qt::Key_X) << 0 << SourceProfile{} << true;
    QTest::newRow("Alt+P, no mnemonic") << int(Qt::Key_P) << 0 << SourceProfile{} << false;
}

void MainDialogTest::mnemonics() {
    QFETCH(int, key);
    QFETCH(int, runs);
    QFETCH(SourceProfile, profile);
    QFETCH(bool, ends);
    Harness h;
    h.showActive();
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    QTest::keyClick(&h.dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(h.runs.size(), static_cast<std::size_t>(runs));
    if (runs == 1) QVERIFY(h.runs[0].profile == profile);
    QCOMPARE(finished.count(), ends ? 1 : 0);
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
    const int none = Qt::NoModifier;
    QTest::newRow("Enter on Nesticle")
        << 1000 << int(Qt::Key_Return) << none << 1 << nesticleProfile << false;
    QTest::newRow("keypad Enter on Nestopia's Partial")
        << 1004 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1
        << partialProfile(nestopiaProfile) << false;
    QTest::newRow("Space on VirtuaNES")
        << 1002 << int(Qt::Key_Space) << none << 1 << virtuanesProfile << false;
    QTest::newRow("Enter on Exit")
        << 1006 << int(Qt::Key_Return) << none << 0 << SourceProfile{} << true;
    QTest::newRow("Space on Exit")
        << 1006 << int(Qt::Key_Space) << none << 0 << SourceProfile{} << true;
    QTest::newRow("Escape on Nesticle")
        << 1000 << int(Qt::Key_Escape) << none << 0 << SourceProfile{} << false;
    QTest::newRow("a letter on Nesticle")
        << 1000 << int(Qt::Key_N) << none << 0 << SourceProfile{} << false;
}

void MainDialogTest::keysOnTheFocusedButton() {
    QFETCH(int, id);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, runs);
    QFETCH(SourceProfile, profile);
    QFETCH(bool, ends);
    Harness h;
    h.showActive();
    QPushButton* button = h.dialog.commandButton(static_cast<std::uint16_t>(id));
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    QTest::keyClick(button, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.runs.size(), static_cast<std::size_t>(runs));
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
    for (const char* run : {"1", "2"}) {
        h.chooser.answers.push_back(input);
        h.chooser.answers.push_back(
            toRunPath(dir.filePath(QStringLiteral("player%1.txt").arg(run))));
        h.chooser.answers.push_back(toRunPath(dir.filePath(QStringLiteral("team%1.txt").arg(run))));
    }
    h.showActive();
    QPushButton* virtuanes = h.dialog.commandButton(1002);
    QTest::mouseClick(virtuanes, Qt::LeftButton);
    QTest::mouseClick(virtuanes, Qt::LeftButton);

    QCOMPARE(h.runs.size(), 2u);
    for (const RunCall& run : h.runs) {
        QVERIFY(run.profile == virtuanesProfile);
        QCOMPARE(run.report.playerFile.outcome, FileOutcome::Done);
        QCOMPARE(run.report.teamFile.outcome, FileOutcome::Done);
        // The moved offsets fit the short file (its patterned names are no plain text).
        for (const std::string& warning : run.report.warnings)
            QVERIFY2(warning.find("ends before") == std::string::npos, warning.c_str());
    }
    QCOMPARE(h.chooser.calls.size(), 6u);
    QCOMPARE(h.chooser.calls[4].suggestedName, h.chooser.calls[1].suggestedName);
    QCOMPARE(h.chooser.calls[1].suggestedName.substr(0, 3), std::string("12_"));
    const QByteArray player = readFile(h.runs[0].report.playerFile.path);
    QVERIFY(!player.isEmpty());
    QCOMPARE(readFile(h.runs[1].report.playerFile.path), player);
    QCOMPARE(readFile(h.runs[1].report.teamFile.path), readFile(h.runs[0].report.teamFile.path));
    QVERIFY(h.dialog.isVisible());
}

void MainDialogTest::ignoredCommands_data() {
    QTest::addColumn<DialogAction>("action");
    QTest::newRow("Escape key") << DialogAction([](MainDialog& d) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d,
                        Qt::Key_Escape);
    });
    for (const int id : {1, 2, 999, 1007, 0xFFFF}) {
        const QByteArray name = QByteArray("command ") + QByteArray::number(id);
        QTest::newRow(name.constData()) << DialogAction(
            [id](MainDialog& d) { d.handleCommand(static_cast<std::uint16_t>(id)); });
    }
}

void MainDialogTest::ignoredCommands() {
    QFETCH(DialogAction, action);
    Harness h;
    h.showActive();
    buttonAt(h.dialog, 2)->setFocus(Qt::OtherFocusReason);
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    action(h.dialog);
    QVERIFY(h.dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(h.runs.empty());
    QVERIFY(h.chooser.calls.empty());
}

void MainDialogTest::endsWithZero_data() {
    QTest::addColumn<DialogAction>("action");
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
    QCOMPARE(h.dialog.exec(), 0);
    QVERIFY(!h.dialog.isVisible());
    QVERIFY(h.runs.empty());
}

void MainDialogTest::failureNotice_data() {
    QTest::addColumn<QStringList>("answers");  // file names in a scratch folder; "-" cancels
    QTest::addColumn<int>("failedFile");       // 0 save state, 1 player, 2 team; -1 none
    QTest::newRow("save state cancelled") << QStringList{} << -1;
    QTest::newRow("all three cancelled") << QStringList{"game01.st0"} << -1;
    QTest::newRow("both files written") << QStringList{"game01.st0", "p.txt", "t.txt"} << -1;
    QTest::newRow("save state missing") << QStringList{"missing.st0"} << 0;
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
    state.replace(20137, 4, QByteArray("NYG\0", 4)).replace(20169, 4, QByteArray("DAL\0", 4));
    QVERIFY(!writeFile(dir, QStringLiteral("game01.st0"), state).empty());
    Harness h;
    for (const QString& answer : answers) {
        if (answer == QLatin1String("-")) {
            h.chooser.answers.push_back(std::nullopt);
        } else {
            h.chooser.answers.push_back(toRunPath(dir.filePath(answer)));
        }
    }
    h.showActive();
    QTest::mouseClick(h.dialog.commandButton(1000), Qt::LeftButton);
    QCOMPARE(h.runs.size(), 1u);
    QVERIFY(h.dialog.isVisible());
    if (failedFile < 0) {
        QVERIFY(h.notices.empty());
        return;
    }
    QCOMPARE(h.notices.size(), 1u);
    QCOMPARE(h.notices[0].first, static_cast<QWidget*>(&h.dialog));
    const RunReport& report = h.notices[0].second;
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
    FileResult* files[] = {&report.saveState, &report.playerFile, &report.teamFile};
    if (failedFile >= 0)
        *files[failedFile] = {FileOutcome::Failed, "/out/named file.txt", "Permission denied"};
    Harness h;
    const std::unique_ptr<QMessageBox> box = makeNoticeBox(&h.dialog, report);
    if (failedFile < 0) {
        QVERIFY(!box);
        QVERIFY(failureText(report).empty());
        return;
    }
    QVERIFY(box);
    QCOMPARE(box->parent(), &h.dialog);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->windowTitle(), QStringLiteral("Quillorn"));
    QCOMPARE(box->text(), heading + QStringLiteral("\n/out/named file.txt\nPermission denied"));
    QVERIFY(!box->isVisible());
}

}  // namespace quillorn::qt

QTEST_MAIN(quillorn::qt::MainDialogTest)
#include "main_dialog_test.moc"
