#include "app/qt/failure_notice.h"

#include <QString>

#include "app/command_table.h"

namespace quillorn::qt {

std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report) {
    if (!hasNotice(report)) return nullptr;
    // The core's text holds the paths as the run was given them: local 8-bit.
    const std::string text = noticeText(report);
    return std::make_unique<QMessageBox>(
        QMessageBox::Warning,
        QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size())),
        QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok,
        owner);
}

void showNotice(QWidget* owner, const RunReport& report) {
    if (const std::unique_ptr<QMessageBox> box = makeNoticeBox(owner, report)) box->exec();
}

}  // namespace quillorn::qt
