/*
 * Loads the open plan's market workbook into a single window, kept in g_gril, and shows it at its
 * first cell.
 */
#include "workspace/Gril.h"

#include "platform/workbook/view/WorkbookControl.h"

namespace workspace {

namespace {

const PlanWorkbookWindow::Design kDesign{{"Gril", "Market Analysis", 10020, 5565, "Spread", {1560, 240, 8415, 4815}}, "Gril", 68};

// Turns null when the window is destroyed, so openGril never returns a dead pointer.
QPointer<Gril> g_gril;

} // namespace

Gril::Gril() : PlanWorkbookWindow(kDesign)
{
    Spread = spreadControl();
    Picture = pictureBox;
}

Gril *openGril()
{
    return g_gril.data();
}

void loadGril()
{
    // The plan open at the click, whatever plan the questionnaire was opened on.
    const QString path = marketWorkbookPath(sharedState().planPath());
    Gril *w = loadAndRead(g_gril, path);
    // Without a loaded window there is nothing to set up or show.
    if (!w)
        return;
    wb::WorkbookControl &s = *w->Spread;
    s.setDisplaySettingE(false);
    s.setDisplaySettingD(2);
    w->Label1.setCaption(path);
    s.setActiveSheet(1);
    s.activeCellSet(1, 1);
    s.activeCellShow();
    w->showWindow();
}

} // namespace workspace
