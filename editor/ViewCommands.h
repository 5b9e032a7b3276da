#pragma once
// The text colour dialog and the bar toggles. Each does nothing while no document window is
// open (or, for the toggles, when given no window).
namespace editor {

class frmMDIChild;

// Colour dialog for the text colour (which = 1) or the text background (any other value) of
// the active document. It starts from the current colour, or black for a mixed selection;
// Cancel changes nothing, and a colour equal to the current one is not set again.
void ChooseTextColor(int which);

// The tool bar, paragraph bar and status bar belong to the frame: hiding them from one window
// hides them for all. The ruler belongs to the window. Each sets the window's View mark.
void ToggleToolBar(frmMDIChild *window);
void ToggleParagraphBar(frmMDIChild *window);
void ToggleStatusBar(frmMDIChild *window);
void ToggleRuler(frmMDIChild *window);

} // namespace editor
