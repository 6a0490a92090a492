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

QString fromCore(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

void addFailure(QStringList& parts, const FileResult& file, const QString& what) {
    if (file.outcome != FileOutcome::Failed) return;
    parts << QStringLiteral("%1\n%2\n%3")
                 .arg(what, QDir::toNativeSeparators(fromRunPath(file.path)),
                      fromCore(file.reason));
}

}  // namespace

QString failureText(const RunReport& report) {
    QStringList parts;
    addFailure(parts, report.saveState, tr("The save state could not be opened:"));
    addFailure(parts, report.playerFile, tr("The player file could not be written:"));
    addFailure(parts, report.teamFile, tr("The team file could not be written:"));
    return parts.join(QStringLiteral("\n\n"));
}

QString warningText(const RunReport& report) {
    if (report.warnings.empty()) return {};
    QStringList lines;
    lines << tr("The data read from this save state look wrong:")
          << QDir::toNativeSeparators(fromRunPath(report.saveState.path));
    for (const std::string& warning : report.warnings)
        lines << QStringLiteral("- ") + fromCore(warning);
    lines << tr("Is it a save state of the emulator you chose?");
    return lines.join(QLatin1Char('\n'));
}

bool hasNotice(const RunReport& report) {
    return report.failed() || !report.warnings.empty();
}

std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report) {
    if (!hasNotice(report)) return nullptr;
    QStringList parts;
    for (const QString& part : {failureText(report), warningText(report)}) {
        if (!part.isEmpty()) parts << part;
    }
    return std::make_unique<QMessageBox>(
        QMessageBox::Warning,
        QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size())),
        parts.join(QStringLiteral("\n\n")), QMessageBox::Ok, owner);
}

void showNotice(QWidget* owner, const RunReport& report) {
    if (const std::unique_ptr<QMessageBox> box = makeNoticeBox(owner, report)) box->exec();
}

}  // namespace quillorn::qt
