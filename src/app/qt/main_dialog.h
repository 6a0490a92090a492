// The program's one window: eight buttons, six of which start a run and one
// a season book.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "input/source_profile.h"
#include "run/file_chooser.h"
#include "run/run_extraction.h"
#include "run/run_season.h"

class QPushButton;

namespace quillorn::qt {

// What the dialog calls: the run itself, and the one notice after a run that
// failed or read data that look wrong; the season book's run, and the one
// notice after it. Tests put recorders in their place.
struct DialogActions {
    std::function<RunReport(FileChooser&, WindowHandle, SourceProfile)> run;
    std::function<void(QWidget* owner, const RunReport&)> notify;
    std::function<BookRun(BookChooser&, WindowHandle)> book;
    std::function<void(QWidget* owner, const BookRun&)> tellBook;
};

// runExtraction, and a message box for its failures and warnings;
// runSeasonBook, and a message box that tells what it wrote and offers to
// open the page in the browser (QDesktopServices::openUrl).
DialogActions defaultActions();

// The name of a command's button, "command" followed by its id; its id is
// also in the button's property commandIdProperty.
QString commandObjectName(std::uint16_t id);
inline constexpr char commandIdProperty[] = "commandId";

class MainDialog final : public QDialog {
    Q_OBJECT

  public:
    // The run's and the book's file dialogs come from chooser, owned by this dialog.
    explicit MainDialog(BookChooser& chooser, DialogActions actions = defaultActions(),
                        QWidget* parent = nullptr);

    // What a command id does, as its button sends it: a run with the command's
    // profile, a season book (seasonBookCommandId), the end of the dialog with
    // result 0, or nothing.
    void handleCommand(std::uint16_t id);

    // The button of a command id, or nullptr.
    QPushButton* commandButton(std::uint16_t id) const;

    // The run's owner window: this dialog, as the QWidget* it is.
    WindowHandle ownerHandle() { return static_cast<QWidget*>(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    BookChooser& chooser_;
    DialogActions actions_;
};

}  // namespace quillorn::qt
