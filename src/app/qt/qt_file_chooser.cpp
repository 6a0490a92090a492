/*
 * Builds, shows and reads the dialogs in which a run and a season book ask for their files,
 * folder, title, labels and emulator. Each chooser method turns the owner handle into a parent
 * widget, has a make function build the dialog, shows it until the user answers, and converts the
 * answer to the run's own types. A cancelled question comes back as nullopt, or as false from
 * mayReplace. The starting folders come from folders_, which changes after an accepted choice and
 * not on a cancel. So the order of calls shows: the first save dialog opens where the last input
 * was chosen.
 */
#include "app/qt/qt_file_chooser.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "app/command_table.h"
#include "season/season_core.h"

namespace quillorn::qt {
namespace {

// Settings common to both dialogs. Qt's dialogs have no read-only box to hide.
// The filters in order; the first is selected.
void setFilters(QFileDialog& dialog, std::initializer_list<NameFilter> filters) {
    // Each filter text ends in a second pair of parentheses, meant for matching. Without this
    // option the user would see the patterns twice, as in "Text Files (*.txt) (*.txt)".
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList texts;
    for (const NameFilter& filter : filters) texts << nameFilterText(filter);
    dialog.setNameFilters(texts);
    // The list must hold at least one filter, since front() has no meaning on an empty one.
    dialog.selectNameFilter(texts.front());
}

// The cast checks nothing at run time, so the handle must have been made from a QWidget*, as
// MainDialog::ownerHandle makes it.
QWidget* ownerWidget(WindowHandle owner) {
    return static_cast<QWidget*>(owner);
}

void openIn(QFileDialog& dialog, const QString& folder) {
    if (!folder.isEmpty()) dialog.setDirectory(folder);
}

// Works on the text of the path, so the file itself need not exist: "/games/week1.st0" gives
// "/games". A path that names a folder gives that folder's parent, which is why chooseFolder does
// not use this.
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

// Both places are filled by one arg call, so a percent sign in the label could not be taken for
// the second place.
QString nameFilterText(const NameFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(filter.label),
                                         QLatin1String(filter.patterns));
}

QString openFolder(const DialogFolders& folders) {
    return folders.opened;
}

// The folder is looked up at each call, because it can vanish between two runs. The remembered
// name is not cleared then, so a folder that comes back is used again.
QString saveFolder(const DialogFolders& folders) {
    if (!folders.saved.isEmpty() && QFileInfo(folders.saved).isDir()) return folders.saved;
    return folders.opened;
}

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* owner, const QString& folder) {
    auto dialog = std::make_unique<QFileDialog>(owner, QStringLiteral("Open File"));
    openIn(*dialog, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    setFilters(*dialog, {saveStateFilter, allSaveStatesFilter, allFilesFilter});
    return dialog;
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* owner, const QString& folder,
                                            const QString& suggestedName) {
    // No title of its own: the dialog keeps the system's "Save As".
    auto dialog = std::make_unique<QFileDialog>(owner);
    openIn(*dialog, folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile admits a name that does not exist yet, which an output file usually has.
    dialog->setFileMode(QFileDialog::AnyFile);
    setFilters(*dialog, {textFilesFilter, allFilesFilter});
    // A name typed without a suffix gets this one: "week1" is saved as "week1.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // DontConfirmOverwrite stays off: replacing a file is asked first.
    dialog->selectFile(suggestedName);
    return dialog;
}

// The fallbacks run from the last book's folder to the last output folder, then to the folder of
// the last input. With none of them set the result is empty, and openIn leaves the dialog as it
// is.
QString bookFolder(const DialogFolders& folders) {
    if (!folders.book.isEmpty() && QFileInfo(folders.book).isDir()) return folders.book;
    return saveFolder(folders);
}

std::unique_ptr<QFileDialog> makeInputsDialog(QWidget* owner, const QString& folder) {
    auto dialog = std::make_unique<QFileDialog>(owner, QStringLiteral("Season Book: Open Files"));
    openIn(*dialog, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    setFilters(*dialog, {seasonInputsFilter, allSaveStatesFilter, textFilesFilter, allFilesFilter});
    return dialog;
}

std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* owner, const QString& folder) {
    auto dialog =
        std::make_unique<QFileDialog>(owner, QStringLiteral("Season Book: Choose a Folder"));
    openIn(*dialog, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return dialog;
}

QStringList existingFiles(const std::vector<std::string>& paths) {
    QStringList existing;
    for (const std::string& path : paths) {
        // exists() follows a link and is false when the target is gone, so isSymLink() is asked
        // too. A dangling link still occupies the name and counts as something to replace.
        const QFileInfo info(fromRunPath(path));
        if (info.exists() || info.isSymLink()) existing << info.filePath();
    }
    return existing;
}

std::unique_ptr<QMessageBox> makeReplaceBox(QWidget* owner, const QStringList& existing) {
    QStringList shown;
    // At most replaceBoxPaths names are listed, so that the box stays small enough to read. With
    // 10 existing files the list shows 8 paths and then "and 2 more", while the sentence above it
    // still says 10.
    for (const QString& path : existing.first(std::min(existing.size(), replaceBoxPaths)))
        shown << QDir::toNativeSeparators(path);
    if (existing.size() > replaceBoxPaths)
        shown << QStringLiteral("and %1 more").arg(existing.size() - replaceBoxPaths);
    const QString list = shown.join(QLatin1Char('\n'));
    // The count and the list go into one arg call, so a "%1" or "%2" inside a file's path stays as
    // it is. With two calls in a row, the second could replace it.
    const QString text = existing.size() == 1
                             ? QStringLiteral(
                                   "A file of the season book is there already:\n%1\n"
                                   "Do you want to replace it?")
                                   .arg(list)
                             : QStringLiteral(
                                   "%1 files of the season book are there already:\n%2\n"
                                   "Do you want to replace them?")
                                   .arg(QString::number(existing.size()), list);
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question,
        QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size())),
        text, QMessageBox::Yes | QMessageBox::No, owner);
    // Enter keeps the files. Escape does too, as No is the box's one rejecting button.
    box->setDefaultButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> makeEmulatorBox(QWidget* owner, std::size_t count,
                                             std::optional<SourceKind> suggested) {
    const QString text =
        count == 1
            ? QStringLiteral(
                  "One of the files begins with no save-state signature, and its game makes sense "
                  "at no single emulator's fixed offsets.\nWhich emulator's save state is it?")
            : QStringLiteral(
                  "%1 of the files begin with no save-state signature, and their games make "
                  "sense at no single emulator's fixed offsets.\nWhich emulator's save states are "
                  "they?")
                  .arg(count);
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question,
        QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size())),
        text, QMessageBox::Cancel, owner);
    box->setInformativeText(
        QStringLiteral("Each file that has a signature is read by its format, as the emulator's "
                       "button reads it."));
    // The captions stand in the order of bookEmulators, one for each entry, because the loop below
    // uses one index for both. A change to either list needs the same change in the other.
    const QString captions[] = {QStringLiteral("&Nesticle"), QStringLiteral("Nes&topia"),
                                QStringLiteral("&VirtuaNES")};
    // No emulator is preselected but the one the files' names suggest: Enter
    // would otherwise take the first button, whatever made the files.
    box->setDefaultButton(QMessageBox::Cancel);
    for (std::size_t i = 0; i < bookEmulators.size(); ++i) {
        QPushButton* button = box->addButton(captions[i], QMessageBox::AcceptRole);
        // The index travels on the button itself, and chooseEmulator reads it back from the one
        // clicked. Cancel carries no such property, which is how it is told apart.
        button->setProperty(emulatorIndexProperty, static_cast<int>(i));
        // If the suggested kind is not among bookEmulators, no button matches and Cancel stays the
        // default.
        if (suggested && bookEmulators[i].kind == *suggested) box->setDefaultButton(button);
    }
    return box;
}

std::unique_ptr<QDialog> makeDetailsDialog(QWidget* owner, const QString& folder) {
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setWindowTitle(QStringLiteral("Season Book: Title and Labels"));
    // The fields below are made without a parent. Adding them to this form, which belongs to the
    // dialog, makes them the dialog's children, so they are deleted with it.
    auto* form = new QFormLayout(dialog.get());
    auto* title = new QLineEdit(QString::fromUtf8(season::BookOptions{}.title.c_str()));
    // detailsOf finds the two lines by their object names, so a name changed here must change
    // there too.
    title->setObjectName(QStringLiteral("bookTitle"));
    form->addRow(QStringLiteral("&Title:"), title);
    auto* labels = new QLineEdit;
    labels->setObjectName(QStringLiteral("labelsFile"));
    labels->setPlaceholderText(QStringLiteral("none: the columns keep their numbers"));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    browse->setObjectName(QStringLiteral("browseLabels"));
    auto* row = new QHBoxLayout;
    row->addWidget(labels);
    row->addWidget(browse);
    form->addRow(QStringLiteral("&Labels file:"), row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QDialog* parent = dialog.get();
    // The handler runs long after this function has returned. It therefore copies the folder, and
    // holds a plain pointer to the dialog, which stays valid when the unique_ptr passes to the
    // caller. With the dialog as context, the connection ends when the dialog does.
    QObject::connect(browse, &QPushButton::clicked, parent, [parent, labels, folder] {
        QFileDialog files(parent, QStringLiteral("Season Book: Labels File"));
        openIn(files, folder);
        files.setAcceptMode(QFileDialog::AcceptOpen);
        files.setFileMode(QFileDialog::ExistingFile);
        setFilters(files, {textFilesFilter, allFilesFilter});
        // A cancelled file dialog leaves the line as the user had it.
        if (files.exec() == QDialog::Accepted && !files.selectedFiles().isEmpty())
            labels->setText(QDir::toNativeSeparators(files.selectedFiles().constFirst()));
    });
    return dialog;
}

BookDetails detailsOf(const QDialog& dialog) {
    BookDetails details;
    // The title is passed on as UTF-8 and untrimmed, unlike the labels path, which goes through
    // the file system's encoding.
    if (const auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("bookTitle")))
        details.title = title->text().toStdString();
    if (const auto* labels = dialog.findChild<QLineEdit*>(QStringLiteral("labelsFile"))) {
        // Undoes the native separators that "Browse..." puts in, and drops blanks around a typed
        // path. A line of blanks counts as empty. A relative name is resolved against the working
        // folder, not the folder "Browse..." opens in: "labels.txt" with "/work" as working folder
        // becomes "/work/labels.txt".
        const QString path = QDir::fromNativeSeparators(labels->text().trimmed());
        if (!path.isEmpty()) details.labelsPath = toRunPath(QFileInfo(path).absoluteFilePath());
    }
    return details;
}

// Tests the folder around the path, not the path itself: for "/out/week1.txt" it asks whether
// "/out" is there.
bool folderExists(const QString& path) {
    return QFileInfo(path).absoluteDir().exists();
}

std::string toRunPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString fromRunPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::optional<std::string> QtFileChooser::chooseInput(WindowHandle owner) {
    const std::unique_ptr<QFileDialog> dialog =
        makeOpenDialog(ownerWidget(owner), openFolder(folders_));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog->selectedFiles().constFirst();
    // Besides the next open dialog, this also steers the save dialog as long as no output folder
    // is remembered or that folder is gone.
    folders_.opened = folderOf(path);
    return toRunPath(path);
}

std::optional<std::string> QtFileChooser::chooseOutput(WindowHandle owner,
                                                       const std::string& suggestedName) {
    const std::unique_ptr<QFileDialog> dialog =
        makeSaveDialog(ownerWidget(owner), saveFolder(folders_), fromRunPath(suggestedName));
    // The same dialog object is shown again after a missing folder, until the user picks a usable
    // path or cancels. The folder is remembered after the check, so a mistyped one never reaches
    // folders_.
    while (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString path = dialog->selectedFiles().constFirst();
        if (folderExists(path)) {
            folders_.saved = folderOf(path);
            return toRunPath(path);
        }
        // Qt's own save dialog lets a typed name point into a missing folder;
        // the folder must exist, so ask again, as the Windows dialog does.
        QMessageBox::warning(
            dialog.get(), dialog->windowTitle(),
            QCoreApplication::translate("quillorn", "The folder %1 does not exist.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> QtFileChooser::chooseInputs(WindowHandle owner) {
    const std::unique_ptr<QFileDialog> dialog =
        makeInputsDialog(ownerWidget(owner), openFolder(folders_));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QStringList paths = dialog->selectedFiles();
    // The first file's folder stands for the whole selection. It goes into the same field that
    // chooseInput uses, so either dialog next opens where the other was left.
    folders_.opened = folderOf(paths.constFirst());
    std::vector<std::string> chosen;
    for (const QString& path : paths) chosen.push_back(toRunPath(path));
    return chosen;
}

std::optional<BookDetails> QtFileChooser::chooseDetails(WindowHandle owner) {
    const std::unique_ptr<QDialog> dialog =
        makeDetailsDialog(ownerWidget(owner), openFolder(folders_));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    // The dialog is hidden but still alive after exec(), so its fields can be read here.
    return detailsOf(*dialog);
}

std::optional<SourceProfile> QtFileChooser::chooseEmulator(WindowHandle owner, std::size_t count,
                                                           std::optional<SourceKind> suggested) {
    const std::unique_ptr<QMessageBox> box = makeEmulatorBox(ownerWidget(owner), count, suggested);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // What exec() returns is not used, since it does not identify a button added with a caption of
    // its own. The property must be tested for validity before it is read as a number: a missing
    // one would convert to 0, which is the index of the first emulator.
    const QVariant index = clicked ? clicked->property(emulatorIndexProperty) : QVariant();
    if (!index.isValid()) return std::nullopt;
    return bookEmulators.at(static_cast<std::size_t>(index.toInt()));
}

std::optional<std::string> QtFileChooser::chooseFolder(WindowHandle owner) {
    const std::unique_ptr<QFileDialog> dialog =
        makeFolderDialog(ownerWidget(owner), bookFolder(folders_));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    // The chosen folder itself is kept, not its parent, so the next book's dialog opens inside it.
    folders_.book = folder;
    return toRunPath(folder);
}

bool QtFileChooser::mayReplace(WindowHandle owner, const std::vector<std::string>& paths) {
    const QStringList existing = existingFiles(paths);
    // With nothing to replace, no question is shown. Otherwise one answer covers the whole list,
    // and anything but Yes refuses it.
    if (existing.isEmpty()) return true;
    return makeReplaceBox(ownerWidget(owner), existing)->exec() == QMessageBox::Yes;
}

}  // namespace quillorn::qt
