#pragma once
// Menu commands whose work lives outside this library (the compile, the print commands) or in
// windows built later (Help, About, the workbook windows). The application registers them by
// the control name of their menu item ("imp_fin", "pagt", "imp_pl", "mnu_part", "hypp", ...) or
// by window name ("Help", "About", "Gril" for the market workbook window); a command with no
// handler does nothing. Each command also has an enabled state, which its menu items follow.
#include <QString>
#include <functional>

class QObject;

namespace workspace {

using Command = std::function<void()>;

// Replaces the handler of a command (an empty one removes it).
void setCommand(const QString &name, Command handler);
// Runs the command; false when none is registered.
bool runCommand(const QString &name);
bool hasCommand(const QString &name);

// Enabled state of a command, true until set otherwise. Running a command does not look at it:
// it is what the command's menu items show.
void setCommandEnabled(const QString &name, bool enabled);
bool commandEnabled(const QString &name);
// Calls onChange with the new state whenever the command's state changes, for as long as
// receiver lives.
void followCommandEnabled(const QString &name, QObject *receiver, std::function<void(bool)> onChange);

// Shows the Help window on the page that sharedState().aide holds.
inline bool showHelpWindow() { return runCommand(QStringLiteral("Help")); }

} // namespace workspace
