/*
 * Looks up the active window's text control and the shared workbook reader afresh on each call.
 */
#include "writers/Context.h"

#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "workspace/SharedState.h"

namespace writers {

TextControl *activeDocument()
{
    editor::frmMDIChild *window = editor::ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

wb::WorkbookControl *sharedSpread() { return workspace::sharedState().Spread; }

} // namespace writers
