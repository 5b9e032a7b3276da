// Tessaro: the main window is the start-up window.
#include "workspace/PagePr.h"
#include "platform/ui/Settings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationDisplayName(settings::kApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(settings::kVersionMajor)
                                            .arg(settings::kVersionMinor)
                                            .arg(settings::kVersionRevision));
    // Closing the main window leaves the others open; the program ends with the last one.
    QApplication::setQuitOnLastWindowClosed(true);

    workspace::PagePr main;
    if (!main.Form_Load())
        return 0;
    main.showMaximized();
    return app.exec();
}
