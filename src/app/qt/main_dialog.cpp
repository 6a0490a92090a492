#include "app/qt/main_dialog.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QStyle>
#include <array>

#include "app/command_table.h"
#include "app/qt/dialog_units.h"
#include "app/qt/failure_notice.h"

namespace quillorn::qt {
namespace {

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a button needs for its caption: the text, the style's margins and
// frame, and one average character of room on either side.
int captionWidth(const QPushButton& button, DialogBaseUnits units) {
    QString text = button.text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const QStyle* style = button.style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return button.fontMetrics().horizontalAdvance(text) + margin + 2 * frame + 2 * units.x;
}

}  // namespace

DialogActions defaultActions() {
    return {[](FileChooser& chooser, WindowHandle owner, SourceProfile profile) {
                return runExtraction(chooser, owner, profile);
            },
            showNotice, runSeasonBook,
            [](QWidget* owner, const BookRun& run) {
                showBookNotice(owner, run,
                               [](const QUrl& url) { return QDesktopServices::openUrl(url); });
            }};
}

QString commandObjectName(std::uint16_t id) {
    return QStringLiteral("command%1").arg(id);
}

MainDialog::MainDialog(BookChooser& chooser, DialogActions actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      chooser_(chooser),
      actions_(std::move(actions)) {
    setWindowTitle(fromView(dialogCaption));
    setFont(dialogFont());
    const DialogBaseUnits units = dialogBaseUnits(font());

    std::array<QPushButton*, qtDialogButtons.size()> buttons{};
    std::array<int, qtDialogButtons.size()> neededWidths{};
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < qtDialogButtons.size(); ++i) {
        const ButtonLayout& layout = qtDialogButtons[i];
        auto* button = new QPushButton(fromView(layout.caption), this);
        button->setObjectName(commandObjectName(layout.id));
        button->setProperty(commandIdProperty, layout.id);
        button->setAutoDefault(false);  // no button is the default one
        button->setDefault(false);
        const std::uint16_t id = layout.id;
        connect(button, &QPushButton::clicked, this, [this, id] { handleCommand(id); });
        button->installEventFilter(this);
        if (previous) setTabOrder(previous, button);
        previous = button;
        buttons[i] = button;
        neededWidths[i] = captionWidth(*button, units);
    }
    const DialogPlacement placement = placeButtons(units, neededWidths);
    setFixedSize(placement.size);
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setGeometry(placement.buttons[i]);
}

void MainDialog::handleCommand(std::uint16_t id) {
    if (id == seasonBookCommandId) {
        if (!actions_.book) return;
        // As a run: the book is made and written when the call returns.
        const BookRun run = actions_.book(chooser_, ownerHandle());
        if (!run.cancelled && actions_.tellBook) actions_.tellBook(this, run);
        return;
    }
    const Command command = lookupCommand(id);
    switch (command.action) {
        case CommandAction::Run: {
            // The run returns when it is done; the dialog stays open for the next.
            const RunReport report = actions_.run(chooser_, ownerHandle(), command.profile);
            if (hasNotice(report) && actions_.notify) actions_.notify(this, report);
            break;
        }
        case CommandAction::EndDialog:
            done(command.dialogResult);
            break;
        case CommandAction::None:
            break;
    }
}

QPushButton* MainDialog::commandButton(std::uint16_t id) const {
    return findChild<QPushButton*>(commandObjectName(id), Qt::FindDirectChildrenOnly);
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter presses the focused button, as in the Windows dialog; Qt would
    // press only a default button, and this dialog has none. Space presses it
    // through Qt's own handling.
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier) {
            if (!key->isAutoRepeat()) button->click();
            return true;
        }
    }
    // A button's mnemonic sends its command at once, as in the Windows dialog,
    // rather than after Qt's click animation.
    if (event->type() == QEvent::Shortcut) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (button && !shortcut->isAmbiguous() &&
            shortcut->key() == QKeySequence::mnemonic(button->text())) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog; here it does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDialog::closeEvent(QCloseEvent* event) {
    // The close box ends the dialog as "E&xit" does.
    done(lookupCommand(qtDialogButtons.back().id).dialogResult);
    event->accept();
}

}  // namespace quillorn::qt
