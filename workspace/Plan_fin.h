#pragma once
// The financial-planning window: the plan's financial workbook in a spreadsheet control, shown
// one statement at a time by the nine statement viewers of the main window's "&Financial
// Planning" menu; Back writes the workbook to the file it was read from.
#include "workspace/WorkbookWindow.h"

namespace workspace {

class Plan_fin : public WorkbookWindow {
    Q_OBJECT
public:
    Plan_fin();

    void mnbu_ret_Click(); // Back
    void mnu_pr_Click();   // "&Print"
    void mn_hp_Click();    // "&Help"
    void Form_Resize() {}  // the control keeps its size and place

    wb::WorkbookControl *Spread;
    QAction *mnbu_ret;
    QAction *mnu_pr;
    QAction *mn_hp;

protected:
    QString helpPage(int sheet) const override;
};

// One statement viewer: its menu item and how it shows its statement.
struct StatementViewer {
    const char *control;
    const char *caption;
    int activeSheet;
    int lastColumn, lastRow;
    const char *rangeText;
    int displaySettingA, displaySettingB;
    const char *titleText;
    bool settingsBeforeShow; // "Financial Hypotheses" sets everything before the window shows
};
inline constexpr int kStatementViewerCount = 9;
// In the order of the menu.
const StatementViewer &statementViewer(int index);
const StatementViewer *statementViewer(const QString &control);

// The window as loaded now, or null.
Plan_fin *openPlan_fin();
// Loads the open plan's financial workbook into Plan_fin (loading the window, not showing it).
// False when the user kept the window's edits (Cancel, or a store that failed) or the file
// could not be read: a window that was not open is then dropped again.
bool chargez();
// The viewer's click: chargez, then the window and the statement's settings in its order.
void showStatement(const StatementViewer &viewer);
void hypp_Click();
void bdc_Click();
void pubpromo_Click();
void bsf_Click();
void edr_Click();
void amor_Click();
void bila_Click();
void breven_Click();
void ratios_Click();

} // namespace workspace
