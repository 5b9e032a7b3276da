/*
 * Lets the user change the text colours and switch the bars on or off. The toggles share one path:
 * flip changes a bar's visibility and reports the result, and setMark puts that result on the
 * window's menu action. The colour command reads the active control, runs the frame's shared
 * dialog and writes back only an accepted choice.
 */
#include "editor/ViewCommands.h"
#include "editor/ActiveDocument.h"
#include "editor/DocumentRegistry.h"

#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"
#include "platform/text/view/TextControl.h"

#include <QAction>

namespace editor {

namespace {

constexpr int MixedColour = -1;

void setMark(frmMDIChild *window, const char *name, bool on)
{
    if (QAction *a = window->action(QString::fromLatin1(name)))
        a->setChecked(on);
}

// Flips a bar of the frame and returns its new visibility.
bool flip(QWidget *bar)
{
    // isHidden() looks at the bar's own state; isVisible() would also be false while a parent is
    // hidden.
    bar->setVisible(bar->isHidden());
    return !bar->isHidden();
}

} // namespace

void ChooseTextColor(int which)
{
    TextControl *text = activeTextControl();
    Zoder *frame = Zoder::existing();
    if (!text || !frame)
        return;
    const int current = which == 1 ? text->ForeColor() : text->TextBkColor();
    ui::CommonDialog &dialog = frame->CmDialog1();
    dialog.Color = current == MixedColour ? QColor(Qt::black) : QColor::fromRgb(QRgb(current));
    dialog.Flags = ui::cdlCCRGBInit | ui::cdlCCPreventFullOpen;
    dialog.CancelError = true;
    if (!dialog.ShowColor())
        return;
    // Drops the alpha byte: opaque red 0xffff0000 becomes 0xff0000, the form compared with the
    // current colour.
    const int chosen = int(dialog.Color.rgb() & 0xffffff);
    if (chosen == current && current != MixedColour)
        return;
    if (which == 1)
        text->setForeColor(chosen);
    else
        text->setTextBkColor(chosen);
}

void ToggleToolBar(frmMDIChild *window)
{
    Zoder *frame = Zoder::existing();
    if (!window || !frame)
        return;
    setMark(window, "mnuView_Toolbar", flip(frame->picToolbar()));
    frame->putToolbarFirst();
}

void ToggleParagraphBar(frmMDIChild *window)
{
    Zoder *frame = Zoder::existing();
    if (!window || !frame)
        return;
    setMark(window, "mnuView_ParagraphBar", flip(frame->ButtonBar1()));
    frame->putToolbarFirst();
}

void ToggleStatusBar(frmMDIChild *window)
{
    Zoder *frame = Zoder::existing();
    if (!window || !frame)
        return;
    setMark(window, "mnuView_StatusBar", flip(frame->StatusBar1()));
}

void ToggleRuler(frmMDIChild *window)
{
    if (!window)
        return;
    setMark(window, "mnuView_Ruler", flip(window->Ruler1()));
    // Called after the flip, so that the layout is worked out with the ruler's new visibility.
    SizeDocumentWindow(window);
}

} // namespace editor
