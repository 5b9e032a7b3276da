/*
 * Keeps two independent records under command names: the handlers that runCommand calls, and the
 * set of disabled names with the followers to tell about changes. Both live in function-local
 * statics, built on first use, so callers need no set-up step.
 */
#include "workspace/Commands.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <vector>

namespace workspace {

static QHash<QString, Command> &commands()
{
    static QHash<QString, Command> table;
    return table;
}

void setCommand(const QString &name, Command handler)
{
    if (handler)
        commands().insert(name, std::move(handler));
    else
        commands().remove(name);
}

bool runCommand(const QString &name)
{
    auto it = commands().constFind(name);
    if (it == commands().constEnd())
        return false;
    // Copy: the handler may replace itself while it runs.
    Command handler = it.value();
    handler();
    return true;
}

bool hasCommand(const QString &name)
{
    return commands().contains(name);
}

namespace {

// The QPointer turns null when the receiver is destroyed, which marks the entry as dead.
struct Follower {
    QString name;
    QPointer<QObject> receiver;
    std::function<void(bool)> onChange;
};

// Holds the disabled names alone, so a name never mentioned counts as enabled.
QSet<QString> &disabledCommands()
{
    static QSet<QString> names;
    return names;
}

std::vector<Follower> &followers()
{
    static std::vector<Follower> list;
    return list;
}

} // namespace

void setCommandEnabled(const QString &name, bool enabled)
{
    // Followers hear of real changes, not of repeated settings.
    if (commandEnabled(name) == enabled)
        return;
    if (enabled)
        disabledCommands().remove(name);
    else
        disabledCommands().insert(name);
    std::vector<Follower> &list = followers();
    std::erase_if(list, [](const Follower &f) { return !f.receiver; });
    // A copy: a follower may add others while it runs.
    const std::vector<Follower> now = list;
    for (const Follower &f : now)
        if (f.name == name && f.receiver)
            f.onChange(enabled);
}

bool commandEnabled(const QString &name) { return !disabledCommands().contains(name); }

// Does not report the present state; the caller reads commandEnabled itself.
void followCommandEnabled(const QString &name, QObject *receiver, std::function<void(bool)> onChange)
{
    if (receiver && onChange)
        followers().push_back({name, receiver, std::move(onChange)});
}

} // namespace workspace
