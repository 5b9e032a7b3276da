/*
 * Lets the user pick a picture and hands it to the text control, and fills the shared command
 * table through which other code reaches this and the two dialogs. A reason collected in a local
 * string decides at the end whether a message appears.
 */
#include "editor/ObjectInsertion.h"
#include "editor/EditorMessages.h"
#include "editor/ObjectCommands.h"
#include "editor/frmFramesDlg.h"
#include "editor/frmImageDlg.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

namespace editor {

void InsertImage(bool asCharacter, TextControl &textControl, ui::CommonDialog &dialog, int x, int y)
{
    dialog.DialogTitle = QStringLiteral("Insert Image");
    // The dialog object comes from the caller and may still hold a file name from an earlier use.
    dialog.Filename.clear();
    dialog.Filter = textControl.ImageFilters();
    dialog.FilterIndex = 1;
    dialog.Flags = 6148;
    dialog.CancelError = true;
    if (!dialog.ShowOpen())
        return;
    QString error;
    if (asCharacter) {
        if (!textControl.ObjectInsertAsChar(0, dialog.Filename, -1, 100, 100, 0, 0))
            error = textControl.lastError();
    } else {
        (void)x;
        (void)y;
        error = QStringLiteral("Fixed objects are not available");
    }
    if (!error.isEmpty())
        showFileMessage(msg::CannotInsertImage + dialog.Filename + QStringLiteral(". Error ") + error
                        + QStringLiteral("."));
}

void installObjectCommands()
{
    ObjectCommands &c = objectCommands();
    c.framesDialog = showFramesDialog;
    c.imageDialog = showImageDialog;
    c.insertImage = [](TextControl &text, ui::CommonDialog &dialog, bool fixed, int x, int y) {
        // The table speaks of fixed, InsertImage of asCharacter, hence the negation.
        InsertImage(!fixed, text, dialog, fixed ? x : 0, fixed ? y : 0);
    };
}

} // namespace editor
