#include "app/qt/failure_notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "app/command_table.h"
#include "app/qt/qt_file_chooser.h"

namespace quillorn::qt {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("quillorn", text);
}

void addFailure(QStringList& parts, const FileResult& file, const QString& what) {
    if (file.outcome != FileOutcome::Failed) return;
    parts << QStringLiteral("%1\n%2\n%3")
                 .arg(what, QDir::toNativeSeparators(fromRunPath(file.path)),
                      QString::fromLocal8Bit(file.reason.data(),
                                             static_cast<qsizetype>(file.reason.size())));
}

}  // namespace

QString failureText(const RunReport& report) {
    QStringList parts;
    addFailure(parts, report.saveState, tr("The save state could not be opened:"));
    addFailure(parts, report.playerFile, tr("The player file could not be written:"));
    addFailure(parts, report.teamFile, tr("The team file could not be written:"));
    return parts.join(QStringLiteral("\n\n"));
}

std::unique_ptr<QMessageBox> makeFailureBox(QWidget* owner, const RunReport& report) {
    if (!report.failed()) return nullptr;
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning,
        QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size())),
        failureText(report), QMessageBox::Ok, owner);
    return box;
}

void showFailure(QWidget* owner, const RunReport& report) {
    if (const std::unique_ptr<QMessageBox> box = makeFailureBox(owner, report)) box->exec();
}

}  // namespace quillorn::qt
