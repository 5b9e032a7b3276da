/*
 * Holds the dialogs' target in one shared QPointer, which Qt clears when the control is destroyed.
 */
#include "editor/DialogTextControl.h"

#include "platform/text/view/TextControl.h"

#include <QPointer>

namespace editor {

namespace {
QPointer<TextControl> g_control;
}

TextControl *DialogTextControl() { return g_control; }
void setDialogTextControl(TextControl *control) { g_control = control; }

} // namespace editor
