#include "editor/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <optional>

namespace editor {

namespace {

// Taken when the library is loaded, before the program's start-up changes the current folder.
const QString g_startupFolder = QDir::currentPath();
std::optional<QStringList> g_arguments;

} // namespace

QString commandLineText(const QStringList &arguments)
{
    return arguments.join(u' ');
}

QString removeEnclosingQuotes(const QString &path)
{
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        return path.mid(1, path.size() - 2);
    return path;
}

QString startupFolder()
{
    return g_startupFolder;
}

QString commandLineDocument(const QString &argumentText, const QString &startFolder)
{
    if (argumentText.isEmpty())
        return QString();
    QString path = removeEnclosingQuotes(argumentText);
    // A quote at the start only is taken off as well: left on, it would make the path relative.
    if (path.size() == argumentText.size() && path.startsWith(u'"'))
        path.remove(0, 1);
    if (path.isEmpty())
        return path;
    if (QDir::isRelativePath(path))
        path = QDir(startFolder).filePath(path);
    return path;
}

void setCommandLineArguments(const QStringList *arguments)
{
    if (arguments)
        g_arguments = *arguments;
    else
        g_arguments.reset();
}

QStringList commandLineArguments()
{
    if (g_arguments)
        return *g_arguments;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

} // namespace editor
