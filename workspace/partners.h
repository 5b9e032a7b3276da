#pragma once
// The promoter workbook window "Presenting the partners", opened by "Presenting the promoter".
#include "workspace/WorkbookWindow.h"

namespace workspace {

class partners : public PlanWorkbookWindow {
    Q_OBJECT
public:
    partners();

    wb::WorkbookControl *spread;
    QLabel *Picture1;
};

// The window as loaded now, or null.
partners *openPartners();
// "Presenting the promoter": reads the open plan's promoter workbook into the window (again,
// when it is open) and shows it. Nothing is shown when the user kept the window's edits or the
// file could not be read.
void loadPartners();

} // namespace workspace
