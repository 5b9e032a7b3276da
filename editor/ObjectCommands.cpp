/*
 * Holds the one command table, empty until something is installed.
 */
#include "editor/ObjectCommands.h"

namespace editor {

ObjectCommands &objectCommands()
{
    static ObjectCommands commands;
    return commands;
}

} // namespace editor
