// The run's and the season book's questions, asked with Qt's file dialogs (the platform's own
// dialogs where it has them).
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/file_chooser.h"

namespace quillorn::qt {

// A name filter as the user sees it, and the patterns it matches. Qt takes the
// patterns from the last parentheses of a filter, separated by spaces, and
// "*.*" there would miss names without a dot; so each filter carries its
// patterns in parentheses of their own, and the dialogs show only the label.
struct NameFilter {
    const char* label;
    const char* patterns;
};

inline constexpr NameFilter saveStateFilter{"Save State (*.st*;*.ns*)", "*.st* *.ns*"};
// With the names of today's FCEUX (.fc0-.fc9), Mesen (.mst) and Mesen 2
// (.mss), which the first filter hides.
inline constexpr NameFilter allSaveStatesFilter{"All Save States (*.st*;*.ns*;*.fc?;*.ms?)",
                                                "*.st* *.ns* *.fc? *.ms?"};
inline constexpr NameFilter textFilesFilter{"Text Files (*.txt)", "*.txt"};
inline constexpr NameFilter allFilesFilter{"All Files (*.*)", "*"};
// What a season book is made of: save states, and player and team files.
inline constexpr NameFilter seasonInputsFilter{
    "Save States and Text Files (*.st*;*.ns*;*.fc?;*.ms?;*.txt)", "*.st* *.ns* *.fc? *.ms? *.txt"};

// The filter in the form QFileDialog::setNameFilters takes.
QString nameFilterText(const NameFilter& filter);

// The folders the dialogs have been left in, for the next ones to open in.
struct DialogFolders {
    QString opened;  // of the last save state chosen
    QString saved;   // of the last output file chosen
    QString book;    // the last one a season book went to
};

// The open dialog opens where the last save state was chosen (at first in the
// working folder); a save dialog where the last output file went, or before
// any, or when that folder is gone, in the save state's own folder. Empty:
// Qt's own choice, the working folder.
QString openFolder(const DialogFolders& folders);
QString saveFolder(const DialogFolders& folders);
// The folder dialog opens in the last book's folder, or where a save dialog
// would open, while that folder is there.
QString bookFolder(const DialogFolders& folders);

// The dialog that asks for the save state, opening in folder (empty: the
// working folder), configured but not shown.
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* owner, const QString& folder = {});

// The dialog that asks for an output file, opening in folder (empty: the
// working folder) and offering suggestedName, configured but not shown.
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* owner, const QString& folder,
                                            const QString& suggestedName);

// The dialog that asks for the save states and files of a season book, any
// number of them, opening in folder; configured but not shown.
std::unique_ptr<QFileDialog> makeInputsDialog(QWidget* owner, const QString& folder = {});

// The dialog that asks for the folder a season book goes to, opening in
// folder; configured but not shown.
std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* owner, const QString& folder = {});

// Those of paths that name something already (a dangling link included).
QStringList existingFiles(const std::vector<std::string>& paths);

// The question whether the files at existing may be replaced, No the
// default; configured but not shown. The first replaceBoxPaths paths are
// named, the rest counted (a book's website is a hundred files and more).
inline constexpr qsizetype replaceBoxPaths = 8;
std::unique_ptr<QMessageBox> makeReplaceBox(QWidget* owner, const QStringList& existing);

// The question which emulator made the count inputs that begin with no
// known signature and whose game makes sense at no one emulator's offsets: a
// button for each of the three emulators, each with its profile in the
// property emulatorIndexProperty (an index into bookEmulators), and Cancel;
// the suggested emulator's button the default, or Cancel where none is
// suggested; configured but not shown.
inline constexpr std::array<SourceProfile, 3> bookEmulators = {nesticleProfile, nestopiaProfile,
                                                               virtuanesProfile};
inline constexpr char emulatorIndexProperty[] = "emulatorIndex";
std::unique_ptr<QMessageBox> makeEmulatorBox(QWidget* owner, std::size_t count,
                                             std::optional<SourceKind> suggested = std::nullopt);

// The question of a season book's title and labels file, as quillorn-cli
// season takes them with --title and --labels: a line for the title (object
// name "bookTitle", the book's own offered), a line for the labels file's
// path ("labelsFile", empty: none) with "Browse..." beside it ("browseLabels",
// a file dialog opening in folder), OK and Cancel; configured but not shown.
std::unique_ptr<QDialog> makeDetailsDialog(QWidget* owner, const QString& folder = {});
// What the details dialog holds, as the run takes it: the title, and the
// labels file's full path (empty: none).
BookDetails detailsOf(const QDialog& dialog);

// Whether a path chosen in the save dialog lies in a folder that exists.
bool folderExists(const QString& path);

// Paths between Qt and the run: the file system's own 8-bit encoding.
std::string toRunPath(const QString& path);
QString fromRunPath(const std::string& path);

// The owner given to the run is the QWidget* of the window that owns the
// dialogs. The folders chosen are kept from one run to the next.
class QtFileChooser final : public BookChooser {
  public:
    std::optional<std::string> chooseInput(WindowHandle owner) override;
    std::optional<std::string> chooseOutput(WindowHandle owner,
                                            const std::string& suggestedName) override;
    std::optional<std::vector<std::string>> chooseInputs(WindowHandle owner) override;
    std::optional<BookDetails> chooseDetails(WindowHandle owner) override;
    std::optional<SourceProfile> chooseEmulator(WindowHandle owner, std::size_t count,
                                                std::optional<SourceKind> suggested) override;
    std::optional<std::string> chooseFolder(WindowHandle owner) override;
    bool mayReplace(WindowHandle owner, const std::vector<std::string>& paths) override;

  private:
    DialogFolders folders_;
};

}  // namespace quillorn::qt
