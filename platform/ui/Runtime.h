#pragma once
// Runtime services: the program folder, yielding to the event loop, ending the program,
// opening a web address and starting another program.
#include <QString>
#include <QUrl>
#include <functional>

namespace ui {

// The program folder: the executable's folder unless setProgramFolder() set another one
// (each test uses its own temporary folder). No trailing separator.
QString programFolder();
void setProgramFolder(const QString &path);
// programFolder() + "/" + name.
QString programFile(const QString &name);
// Makes the program folder the current directory; false when that fails.
bool enterProgramFolder();

// Lets pending events run (what long actions do between their steps).
void yieldToEvents();

// Ends the program at once: no window is asked. Tests replace it (setEndProgram) and the
// caller must then return normally.
void endProgram(int code = 0);
using EndProgramHandler = std::function<void(int code)>;
EndProgramHandler setEndProgram(EndProgramHandler handler);

// Opens a web address in the default browser; false when it could not be opened.
bool openWebAddress(const QUrl &url);
using WebOpener = std::function<bool(const QUrl &)>;
WebOpener setWebOpener(WebOpener opener); // empty restores the desktop's opener

// Starts another program detached; false when it could not be started.
bool startProgram(const QString &path, const QStringList &arguments = {});

} // namespace ui
