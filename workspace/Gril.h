#pragma once
// The market workbook window "Market Analysis", opened by the "Spreadsheets" button of the
// marketing questionnaire.
#include "workspace/WorkbookWindow.h"

namespace workspace {

class Gril : public PlanWorkbookWindow {
    Q_OBJECT
public:
    Gril();

    wb::WorkbookControl *Spread;
    QLabel *Picture; // the picture box, named "Gril" as its window
};

// The window as loaded now, or null.
Gril *openGril();
// "Spreadsheets": reads the market workbook of the plan open at this moment (not of the plan
// the questionnaire shows) into the window and shows it; as loadPartners otherwise.
void loadGril();

} // namespace workspace
