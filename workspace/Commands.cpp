#include "Commands.h"

#include <QHash>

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

} // namespace workspace
