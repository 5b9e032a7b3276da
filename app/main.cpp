// Tessaro: the main window is the start-up window.
#include "app/Program.h"
#include "platform/ui/Version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QString::fromLatin1(version::kText));
    // No display name: the platform would add it to every window's caption.
    // Closing the main window leaves the others open; the program ends with the last one.
    QApplication::setQuitOnLastWindowClosed(true);

    // Qt has taken its own options out of the arguments by now; the rest name the document.
    app::Program program(QApplication::arguments().mid(1));
    if (!program.start())
        return 0;
    return app.exec();
}
