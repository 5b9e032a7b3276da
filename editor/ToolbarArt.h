#pragma once
// Our own pictures for the frame's tool bar: 24 x 22 pixels, drawn with the 16 standard colours.
#include <QPixmap>

namespace editor {

enum class ToolPicture { FileNew, FileOpen, FileSave, Cut, Copy, Paste, Print, PrintPreview };

// The raised (Up) or pressed (Dn) look of a button.
QPixmap toolButtonPicture(ToolPicture kind, bool pressed);

// The small page shown in a document window's title bar.
QPixmap documentWindowIcon();

} // namespace editor
