// The program's one window: seven buttons, six of which start a run.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "input/source_profile.h"
#include "run/file_chooser.h"
#include "run/run_extraction.h"

class QPushButton;

namespace quillorn::qt {

// What the dialog calls: the run itself, and the one notice after a run that
// failed or read data that look wrong. Tests put recorders in their place.
struct DialogActions {
    std::function<RunReport(FileChooser&, WindowHandle, SourceProfile)> run;
    std::function<void(QWidget* owner, const RunReport&)> notify;
};

// runExtraction, and a message box for its failures and warnings.
DialogActions defaultActions();

// The name of a command's button, "command" followed by its id; its id is
// also in the button's property commandIdProperty.
QString commandObjectName(std::uint16_t id);
inline constexpr char commandIdProperty[] = "commandId";

class MainDialog final : public QDialog {
    Q_OBJECT

  public:
    // The run's file dialogs come from chooser, owned by this dialog.
    explicit MainDialog(FileChooser& chooser, DialogActions actions = defaultActions(),
                        QWidget* parent = nullptr);

    // What a command id does, as its button sends it: a run with the command's
    // profile, the end of the dialog with result 0, or nothing.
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
    FileChooser& chooser_;
    DialogActions actions_;
};

}  // namespace quillorn::qt
