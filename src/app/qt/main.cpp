// Quillorn for the desktop: shows the main dialog; its result is the exit status.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/qt/main_dialog.h"
#include "app/qt/qt_file_chooser.h"

namespace {

// Why no window could be opened, in one line for standard error.
QByteArray noWindowLine() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (!platform.isEmpty())
        return "quillorn: cannot open a window with the Qt platform \"" + platform +
               "\" (QT_QPA_PLATFORM)\n";
    if (!x11.isEmpty() || !wayland.isEmpty())
        return "quillorn: cannot open a window on the display " + (x11.isEmpty() ? wayland : x11) +
               "\n";
    return "quillorn: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)\n";
}

// While the application starts: when Qt finds no platform to open windows on
// it gives up with a fatal message, and that ends the program with one line
// and status 1 rather than with Qt's abort. The platform plugins' warnings
// before it are said in that line; other messages are printed as usual.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(noWindowLine().constData(), stderr);
        std::_Exit(1);
    }
    if (context.category && QByteArray(context.category).startsWith("qt.qpa.")) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// "quillorn --help" and "quillorn --version", answered on a terminal without
// opening a window; -1 for anything else, which goes to Qt.
int answerOnTheTerminal(int argc, char** argv) {
    if (argc != 2) return -1;
    const QByteArray option = argv[1];
    if (option == "--version") {
        std::fputs("quillorn " QUILLORN_VERSION "\n", stdout);
        return 0;
    }
    if (option == "--help" || option == "-h") {
        std::fputs(
            "Usage: quillorn\n"
            "Shows the Quillorn dialog: a button for each emulator asks for a save state,\n"
            "then for the player file and the team file to write from it; \"Season book\"\n"
            "asks for save states and files, then for the folder to write the book to.\n"
            "For the command line, see quillorn-cli --help.\n",
            stdout);
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = answerOnTheTerminal(argc, argv); status >= 0) return status;
    qInstallMessageHandler(startupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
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
