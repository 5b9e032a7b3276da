/*
 * Both kinds of message go through ui::dialogs() with an OK button; an internal error adds the
 * critical flag.
 */
#include "editor/EditorMessages.h"

#include "platform/ui/Dialogs.h"

namespace editor {

void showFileMessage(const QString &text)
{
    ui::dialogs().msgBox(text, ui::vbOKOnly);
}

void showInternalError(const QString &text)
{
    ui::dialogs().msgBox(text, ui::vbOKOnly | ui::vbCritical);
}

} // namespace editor
