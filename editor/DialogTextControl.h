#pragma once
// The text control that the frames, image and table dialogs act on. The menu command sets it
// just before showing its dialog; it keeps pointing at the last control until set again, and
// reads null once that control is gone.
class TextControl;

namespace editor {

TextControl *DialogTextControl();
void setDialogTextControl(TextControl *control);

} // namespace editor
