#pragma once
// Pictures and objects put into a document through its text control, and the installation of
// these commands and of the frames and image dialogs into objectCommands() (which enables their
// menu items).
#include <QString>

class TextControl;
namespace ui {
class CommonDialog;
}

namespace editor {

namespace msg {
inline const QString CannotInsertImage = QStringLiteral("Cannot Insert image: ");
}

// Asks for a picture file and inserts it at the caret (asCharacter) or fixed at x and
// ScrollPosY + y. A cancelled dialog does nothing; a failure shows "Cannot Insert image: "
// with the file, ". Error ", the control's reason and ".".
void InsertImage(bool asCharacter, TextControl &textControl, ui::CommonDialog &dialog, int x, int y);

void installObjectCommands();

} // namespace editor
