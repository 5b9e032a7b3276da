/*
 * Keeps three process-wide settings, the program folder, the end handler and the web opener, and
 * falls back to Qt or the C library while one is empty. The two handler setters return the
 * previous handler so that a caller can put it back.
 */
#include "platform/ui/Runtime.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <cstdlib>

namespace ui {

namespace {
QString g_programFolder;
EndProgramHandler g_endProgram;
WebOpener g_webOpener;
} // namespace

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &path)
{
    // Made absolute now, so a later change of current directory does not move it. An empty path
    // means the current directory, not a return to the default.
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    g_programFolder = p;
}

QString programFile(const QString &name)
{
    return programFolder() + QLatin1Char('/') + name;
}

bool enterProgramFolder()
{
    return QDir::setCurrent(programFolder());
}

void yieldToEvents()
{
    QCoreApplication::processEvents();
}

void endProgram(int code)
{
    if (g_endProgram) {
        g_endProgram(code);
        return;
    }
    // At once: no window is asked, even before the event loop runs.
    std::exit(code);
}

EndProgramHandler setEndProgram(EndProgramHandler handler)
{
    EndProgramHandler previous = std::move(g_endProgram);
    g_endProgram = std::move(handler);
    return previous;
}

bool openWebAddress(const QUrl &url)
{
    // An installed opener gets the address without the isValid check.
    if (g_webOpener)
        return g_webOpener(url);
    return url.isValid() && QDesktopServices::openUrl(url);
}

WebOpener setWebOpener(WebOpener opener)
{
    WebOpener previous = std::move(g_webOpener);
    g_webOpener = std::move(opener);
    return previous;
}

bool startProgram(const QString &path, const QStringList &arguments)
{
    return QProcess::startDetached(path, arguments);
}

} // namespace ui
