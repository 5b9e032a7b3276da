/*
 * Passes each edit command on to the text control of the active window, which is looked up anew on
 * every call, so no pointer is kept between commands.
 */
#include "editor/EditCommands.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

#include "platform/text/view/TextControl.h"

namespace editor {

namespace {

TextControl *activeText()
{
    frmMDIChild *window = ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

void clip(int operation)
{
    if (TextControl *text = activeText())
        text->Clip(operation);
}

} // namespace

void EditCut() { clip(1); }
void EditCopy() { clip(2); }
void EditPaste() { clip(3); }
void EditDelete() { clip(4); }

void EditFindReplace(int mode)
{
    if (TextControl *text = activeText())
        text->FindReplace(static_cast<short>(mode));
}

void EditSelectAll()
{
    TextControl *text = activeText();
    if (!text)
        return;
    // Must be read before the hourglass replaces it, since the last line puts this value back.
    const int pointer = text->MousePointer();
    text->setMousePointer(11);
    text->setSelStart(0);
    text->setSelLength(-1);
    text->setMousePointer(pointer);
}

} // namespace editor
