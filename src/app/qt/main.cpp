// Quillorn for the desktop: shows the main dialog; its result is the exit status.
#include <QApplication>
#include <QIcon>

#include "app/qt/main_dialog.h"
#include "app/qt/qt_file_chooser.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillorn"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillorn"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/quillorn-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/quillorn-32.png"), QSize(32, 32));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillorn"), icon));

    quillorn::qt::QtFileChooser chooser;
    quillorn::qt::MainDialog dialog(chooser);
    return dialog.exec();
}
