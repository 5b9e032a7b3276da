#include "workspace/partners.h"

#include "platform/workbook/view/WorkbookControl.h"

namespace workspace {

namespace {

const PlanWorkbookWindow::Design kDesign{{"partners", "Presenting the partners", 10020, 5310, "spread", {1560, 240, 8535, 4575}}, "Picture1", 65};

QPointer<partners> g_partners;

} // namespace

partners::partners() : PlanWorkbookWindow(kDesign)
{
    spread = spreadControl();
    Picture1 = pictureBox;
}

partners *openPartners()
{
    return g_partners.data();
}

void loadPartners()
{
    const QString path = promoterWorkbookPath(sharedState().planPath());
    partners *w = loadAndRead(g_partners, path);
    if (!w)
        return;
    // Set after the read, not before: a failed read leaves Back pointed at the shown workbook.
    w->Label1.setCaption(path);
    wb::WorkbookControl &s = *w->spread;
    s.setDisplaySettingE(false);
    s.setDisplaySettingD(1);
    s.setLastColumn(4);
    s.setLastRow(34);
    s.setActiveSheet(1);
    s.activeCellSet(1, 1);
    s.activeCellShow();
    w->showWindow();
}

} // namespace workspace
