#pragma once
// Edit commands on the active document; each does nothing while no document window is open.
namespace editor {

void EditCut();
void EditCopy();
void EditPaste();
void EditDelete();
// 1 the control's search dialog, 2 its replace dialog.
void EditFindReplace(int mode);
// Selects the whole text under the hourglass, the pointer restored afterwards.
void EditSelectAll();

} // namespace editor
