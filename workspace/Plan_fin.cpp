/*
 * Shows the financial workbook of the open plan in a single window, one statement at a time. A
 * click handler passes its row of kViewers to showStatement, which has chargez load the workbook
 * and then applies the row's sheet, limits and title to the control. g_planFin is the window
 * shared by these functions, and it turns null by itself when the window is destroyed.
 */
#include "workspace/Plan_fin.h"

#include "platform/ui/Dialogs.h"
#include "platform/workbook/view/WorkbookControl.h"

#include <QAction>
#include <QPointer>
#include <QPrinter>

namespace workspace {

namespace {

const WorkbookWindow::Layout kLayout{"Plan_fin", "Financial planning", 9360, 6510, "Spread", {120, 240, 8775, 6255}};

// The click handlers pick rows by position, so the order matters. The limits and the range text
// describe the same area: "bdc" has 27 columns and 64 rows, and "aa64" is column 27, row 64.
const StatementViewer kViewers[kStatementViewerCount] = {
    {"hypp", "Financial Hypotheses", 10, 4, 25, "a1:d25", 0, 0, "Hypothèses financières", true},
    {"bdc", "Cash Flow", 9, 27, 64, "a1:aa64", 1, 1, "Cash Flow", false},
    {"pubpromo", "Advertisement", 7, 13, 31, "a1:m31", 0, 1, "Advertising", false},
    {"bsf", "Funds", 8, 5, 29, "a1:e29", 0, 0, "Funds", false},
    {"edr", "Profit and Loss statement", 5, 3, 43, "a1:C43", 0, 0, "Profit and Loss Statement", false},
    {"amor", "Depreciation", 4, 5, 25, "a1:e25", 0, 0, "Depreciation", false},
    {"bila", "Balance Sheet", 3, 3, 42, "a1:c42", 0, 0, "Balance shette", false},
    {"breven", "Break-Even Point", 1, 7, 29, "a1:g29", 0, 0, "Break-evenu point", false},
    {"ratios", "Ratios", 2, 3, 12, "a1:c12", 0, 0, "Ratios", false},
};

// Help pages by the number of the active sheet, 1 to 10.
const int kHelpPages[10] = {78, 77, 76, 74, 75, 74, 73, 79, 72, 71};

QPointer<Plan_fin> g_planFin;

} // namespace

Plan_fin::Plan_fin() : WorkbookWindow(kLayout)
{
    Spread = spreadControl();
    mnbu_ret = addMenuItem(QStringLiteral("mnbu_ret"), tr("&Back to the main screen"), [this] { mnbu_ret_Click(); });
    mnu_pr = addMenuItem(QStringLiteral("mnu_pr"), tr("&Print"), [this] { mnu_pr_Click(); });
    mn_hp = addMenuItem(QStringLiteral("mn_hp"), tr("&Help"), [this] { mn_hp_Click(); });
}

void Plan_fin::mnbu_ret_Click()
{
    back();
}

void Plan_fin::mnu_pr_Click()
{
    // Every failure of the print is ignored: a cancel, no printer, a job that fails.
    ui::CommonDialog dialog;
    dialog.Flags = ui::cdlPDNoSelection | ui::cdlPDNoPageNums;
    dialog.CancelError = true;
    if (!dialog.ShowPrinter())
        return;
    QPrinter &printer = ui::systemPrinter();
    // At least one copy is printed, even if the dialog reports zero.
    printer.setCopyCount(std::max(1, dialog.Copies));
    Spread->setPrinter(&printer);
    (void)Spread->workbookPrint(true);
    // The printer is shared with the rest of the program, so the control lets go of it and the
    // copy count returns to 1 for the next user.
    Spread->setPrinter(nullptr);
    printer.setCopyCount(1);
}

void Plan_fin::mn_hp_Click()
{
    showHelp();
}

QString Plan_fin::helpPage(int sheet) const
{
    // Sheets count from 1 and the table from 0: sheet 1 gives "78", sheet 10 gives "71", and a
    // number outside that range gives an empty string.
    return sheet >= 1 && sheet <= 10 ? QString::number(kHelpPages[sheet - 1]) : QString();
}

const StatementViewer &statementViewer(int index)
{
    // The index is not checked; it must lie between 0 and kStatementViewerCount - 1.
    return kViewers[index];
}

const StatementViewer *statementViewer(const QString &control)
{
    for (const StatementViewer &v : kViewers)
        if (control == QLatin1String(v.control))
            return &v;
    return nullptr;
}

Plan_fin *openPlan_fin()
{
    return g_planFin.data();
}

bool chargez()
{
    const QString path = financeWorkbookPath(sharedState().planPath());
    // Label1 follows only a read that succeeded: Back must write where the shown workbook came from.
    Plan_fin *w = loadAndRead(g_planFin, path);
    if (!w)
        return false;
    w->Label1.setCaption(path);
    return true;
}

void showStatement(const StatementViewer &v)
{
    if (!chargez())
        return;
    Plan_fin &w = *g_planFin;
    wb::WorkbookControl &s = *w.Spread;
    // Rows without settingsBeforeShow show the window here, before the settings; the others show
    // it at the end.
    if (!v.settingsBeforeShow)
        w.showWindow();
    s.setActiveSheet(v.activeSheet);
    s.activeCellSet(1, 1);
    s.activeCellShow();
    s.setLastColumn(v.lastColumn);
    s.setLastRow(v.lastRow);
    s.setRangeText(QLatin1String(v.rangeText));
    // Both branches give the control the same four settings; only the order differs.
    if (v.settingsBeforeShow) {
        s.setDisplaySettingA(v.displaySettingA);
        s.setDisplaySettingB(v.displaySettingB);
        s.setDisplaySettingD(0);
        s.setDisplaySettingC(false);
    } else {
        s.setDisplaySettingC(false);
        s.setDisplaySettingA(v.displaySettingA);
        s.setDisplaySettingB(v.displaySettingB);
        s.setDisplaySettingD(0);
    }
    // The title is decoded as UTF-8 because "Hypothèses financières" has accented letters.
    s.setTitleText(QString::fromUtf8(v.titleText));
    if (v.settingsBeforeShow)
        w.showWindow();
}

void hypp_Click() { showStatement(kViewers[0]); }
void bdc_Click() { showStatement(kViewers[1]); }
void pubpromo_Click() { showStatement(kViewers[2]); }
void bsf_Click() { showStatement(kViewers[3]); }
void edr_Click() { showStatement(kViewers[4]); }
void amor_Click() { showStatement(kViewers[5]); }
void bila_Click() { showStatement(kViewers[6]); }
void breven_Click() { showStatement(kViewers[7]); }
void ratios_Click() { showStatement(kViewers[8]); }

} // namespace workspace
