#pragma once
// The main window's hidden controls that other windows and commands share: the plan path,
// the help page to show, and the plan database and workbook readers of the compile and the
// title page. They live here, not in the window class, so that readers do not include PagePr
// and so that they outlive the main window when it is closed while other windows stay open.
#include "platform/data/DataControl.h"

#include <QString>

namespace wb {
class WorkbookControl;
}

namespace workspace {

// A label that is never shown: only its caption matters.
class HiddenLabel {
public:
    explicit HiddenLabel(const QString &caption = {}) : m_caption(caption) {}
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

class SharedState {
public:
    SharedState();
    ~SharedState();
    SharedState(const SharedState &) = delete;
    SharedState &operator=(const SharedState &) = delete;

    // The plan path: full path of the open plan's .pag file; empty while no plan is open.
    HiddenLabel Label5;
    // The help page to show, as decimal text; the Help window reads it when it loads.
    HiddenLabel aide{QStringLiteral("Label4")};
    // Plan database reader of the compile and the title page; no database at start.
    db::DataControl Data2;
    // Field reader of Data2: set DataField, read Caption. Never shown.
    db::BoundLabel Label3;
    // Workbook reader of the compile, the title page and the table writers. The application
    // owns it and sets it at start-up; null in tests and tools that set none (the compile and
    // the title page then read through a control of their own).
    wb::WorkbookControl *Spread = nullptr;

    QString planPath() const { return Label5.Caption(); }
};

// The one shared state, created on first use (the application object must exist). It is kept
// until the process ends.
SharedState &sharedState();
// Tests: drop the state and start a fresh one at the next sharedState().
void resetSharedState();

// The plan path without its last four characters, whatever they are.
QString planStem(const QString &planPath);
// Workbook paths of a plan: stem + "1_1.vts" (promoter), "2.vts" (market), "3.vts" (financial).
QString promoterWorkbookPath(const QString &planPath);
QString marketWorkbookPath(const QString &planPath);
QString financeWorkbookPath(const QString &planPath);

} // namespace workspace
