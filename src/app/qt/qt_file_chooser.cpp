#include "app/qt/qt_file_chooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <initializer_list>

namespace quillorn::qt {
namespace {

// Settings common to both dialogs. Qt's dialogs have no read-only box to hide.
// The filters in order; the first is selected.
void setFilters(QFileDialog& dialog, std::initializer_list<NameFilter> filters) {
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList texts;
    for (const NameFilter& filter : filters) texts << nameFilterText(filter);
    dialog.setNameFilters(texts);
    dialog.selectNameFilter(texts.front());
}

QWidget* ownerWidget(WindowHandle owner) {
    return static_cast<QWidget*>(owner);
}

void openIn(QFileDialog& dialog, const QString& folder) {
    if (!folder.isEmpty()) dialog.setDirectory(folder);
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

QString nameFilterText(const NameFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(filter.label),
                                         QLatin1String(filter.patterns));
}

QString openFolder(const DialogFolders& folders) {
    return folders.opened;
}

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
    dialog->setFileMode(QFileDialog::AnyFile);
    setFilters(*dialog, {textFilesFilter, allFilesFilter});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // DontConfirmOverwrite stays off: replacing a file is asked first.
    dialog->selectFile(suggestedName);
    return dialog;
}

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
    folders_.opened = folderOf(path);
    return toRunPath(path);
}

std::optional<std::string> QtFileChooser::chooseOutput(WindowHandle owner,
                                                       const std::string& suggestedName) {
    const std::unique_ptr<QFileDialog> dialog =
        makeSaveDialog(ownerWidget(owner), saveFolder(folders_), fromRunPath(suggestedName));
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

}  // namespace quillorn::qt
