#pragma once
// What the rest of the program uses of the editor: the active document window (its text control
// TextControl1(), its caption, its mnuFile_Print item), showing the frame, opening a document
// and selecting the whole text. Every call reaches the window that is active at that moment.
#include "editor/DocumentCommands.h"
#include "editor/EditCommands.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

namespace editor {

// Null while the frame is not loaded or no document window is open.
frmMDIChild *ActiveForm();

// The active window's text control, or null.
inline TextControl *activeTextControl()
{
    frmMDIChild *window = ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

} // namespace editor
