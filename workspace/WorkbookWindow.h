#pragma once
// What the financial-planning window and the two workbook windows share: a spreadsheet control
// on one plan workbook, the hidden Label1 holding the path it was read from, Back (write the
// workbook there, then close), the help page by active sheet, and the question that keeps
// typed figures from being lost when the file is read again, compiled or the program ends.
#include "workspace/SharedState.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QAction;
class QLabel;

namespace wb {
class WorkbookControl;
}

namespace workspace {

// The background of the two workbook windows: the active window border colour of the desktop
// they were designed on.
inline const QColor kWorkbookWindowBackground{212, 208, 200};

class WorkbookWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Layout {
        const char *name;
        const char *caption;
        int clientWidth, clientHeight; // twips
        const char *spreadName;        // the control's name in this window
        int spread[4];                 // left, top, width, height in twips
    };
    explicit WorkbookWindow(const Layout &layout);
    ~WorkbookWindow() override;

    wb::WorkbookControl *spreadControl() const { return m_spread; }
    // The workbook path of the loaded workbook; Back writes there.
    HiddenLabel Label1;

    // Reads `path` into the control. When the control holds edits not yet written, asks first
    // whether to store them in the file they came from (Yes stores, No drops them, Cancel keeps
    // everything as it is). False when cancelled, when the store failed, or when the file could
    // not be read (the user was told): the control then holds what it held. Label1 is left to
    // the caller.
    bool readWorkbook(const QString &path);
    // Writes the workbook to Label1's path; false after a message naming the file and the reason.
    bool storeWorkbook();
    // Back: stores, then closes. A failed store keeps the window open with its edits.
    void back();
    // Help: the page of the active sheet (none keeps aide as it is), then the Help window.
    void showHelp();
    // Shows the window modeless, in front.
    void showWindow();

protected:
    // The help page of a sheet, or the empty text when the sheet has none.
    virtual QString helpPage(int sheet) const = 0;
    // No close box: a close request from the window manager acts as Back.
    void closeEvent(QCloseEvent *event) override;
    QAction *addMenuItem(const QString &control, const QString &caption, std::function<void()> handler);
    QWidget *clientArea() const { return m_area; }

private:
    void fitClientArea();
    wb::WorkbookControl *m_spread;
    QSize m_client;
    QWidget *m_area;
    bool m_backDone = false;
};

// The promoter and market workbook windows: one design (their background, a decorative picture
// box, Back and Help by sheet), each on its own workbook.
class PlanWorkbookWindow : public WorkbookWindow {
    Q_OBJECT
public:
    struct Design {
        Layout layout;
        const char *pictureName;
        int firstHelpPage; // the page of sheet 1; sheets 2 and 3 have the next two
    };
    explicit PlanWorkbookWindow(const Design &design);

    void mnu_ret_Click(); // Back
    void mnu_sug_Click(); // "&Help"

    QLabel *pictureBox;
    QAction *mnu_ret;
    QAction *mnu_sug;

protected:
    QString helpPage(int sheet) const override;

private:
    int m_firstHelpPage;
};

// The single window of `slot`, loaded when it is not, with `path` read into it. A window loaded
// only for this is dropped again when the read did not happen; null then.
template <class Window>
Window *loadAndRead(QPointer<Window> &slot, const QString &path)
{
    const bool wasOpen = slot;
    if (!wasOpen)
        slot = new Window;
    if (!slot->readWorkbook(path)) {
        if (!wasOpen)
            delete slot.data();
        return nullptr;
    }
    return slot.data();
}

// When the control holds edits, asks "Store the changes to <file> before <what>?" (Yes, No,
// Cancel); Yes stores them. False for Cancel or a failed store.
bool askToStore(WorkbookWindow &window, const QString &question);

// Before the compile and the title page read a plan's workbooks from their files, and before
// the program ends: each open window with edits offers to store them. False when the user
// cancelled or a store failed: the command must not go on.
enum class StoreBefore { Compiling, Quitting };
bool storeWorkbookEdits(StoreBefore when, const QStringList &paths = {});
// The menu command by its control name, after the question for the workbooks it reads
// ("imp_fin" the three of the open plan, "pagt" the promoter's); true for other commands.
bool storeEditsBeforeCommand(const QString &control);

// Registers the commands of the financial-planning menu, "mnu_part" and "Gril".
void registerWorkbookWindows();

// A decorative strip for a workbook window, drawn in the questionnaires' manner.
QPixmap workbookDecoration(const QString &name, const QSize &size);

} // namespace workspace
