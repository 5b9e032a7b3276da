#include "ObjectInsertion.h"
#include "ObjectCommands.h"
#include "frmFramesDlg.h"

namespace editor {

void installObjectCommands()
{
    ObjectCommands &c = objectCommands();
    c.framesDialog = showFramesDialog;
}

} // namespace editor
