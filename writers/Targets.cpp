#include "Targets.h"

#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "workspace/SharedState.h"

namespace writers::detail {

TextControl *activeText()
{
    editor::frmMDIChild *window = editor::ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

wb::WorkbookControl *spread() { return workspace::sharedState().Spread; }

} // namespace writers::detail
