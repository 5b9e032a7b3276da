#pragma once
// The document named on the program's command line.
#include <QString>
#include <QStringList>

namespace editor {

// The argument text: the program's arguments (without its own name) joined by one blank.
QString commandLineText(const QStringList &arguments);

// Removes one leading and one trailing double quote when the text both begins and ends with one.
QString removeEnclosingQuotes(const QString &path);

// The folder the program was started in, noted before anything makes the program folder current.
QString startupFolder();

// The path the frame opens for an argument text: enclosing quotes, or a quote at the start only,
// removed; a relative path taken from the start-up folder. Empty for an empty text.
QString commandLineDocument(const QString &argumentText, const QString &startFolder);

// Tests replace the program's arguments (without the program's name); an unset override reads
// QCoreApplication::arguments().
void setCommandLineArguments(const QStringList *arguments);
QStringList commandLineArguments();

} // namespace editor
