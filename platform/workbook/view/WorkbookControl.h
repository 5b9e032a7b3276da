#pragma once
// The spreadsheet control: a workbook shown as a grid with sheet tabs, row and column heads,
// typing of numbers, texts and formulas, and printing. Its members carry the names the plan
// windows use. It works hidden (never shown) as a reader as well as shown in a window.
//
// Rows, columns and sheets count from 1 in this interface.
//
// What the display settings do:
// - lastColumn / lastRow / rangeText: the statement block of the sheet active when they are
//   set. The grid of that sheet ends at the block's last row and column (the statement alone,
//   no empty cells beyond), rangeText brings the block's top-left corner into view, and the
//   block is what workbookPrint(true) prints of that sheet. Other sheets show their used cells
//   and some room to type beyond. A new workbookRead forgets every block.
// - titleText: the statement's title, shown as a heading strip above the grid while that sheet
//   is active, and the printed document's name.
// - displaySettingA = 1: the top row stays in view while scrolling down (month heads).
// - displaySettingB = 1: the first column stays in view while scrolling across (row labels).
// - displaySettingC = true: cells show their formulas instead of their results; false (what
//   every window sets) shows results.
// - displaySettingD: where Enter moves after typing into a cell: 0 down, 1 right, 2 right and
//   on to the first column of the next row past the block's last column (forms filled line by
//   line).
// - displaySettingE = true: the workbook is read-only in the grid; false (what the windows
//   set) lets the user type.
//
// Typing, Delete, cut and paste are edits: each one is one undo step (Ctrl+Z, Ctrl+Y), and the
// control counts as modified while its workbook holds edits not written by workbookWrite.
// Copy puts the selected block on the clipboard as tab-separated text of what the cells show;
// paste takes such text from any program, a cell a field, from the active cell on.
#include "platform/workbook/core/CellAddress.h"

#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;
class QTabBar;
class QTableView;
class QUndoStack;

namespace wb {

class Workbook;
class Sheet;
class SheetModel;
class FrozenTableView;

class WorkbookControl : public QWidget {
    Q_OBJECT
public:
    explicit WorkbookControl(QWidget *parent = nullptr);
    ~WorkbookControl() override;

    // Replaces the control's workbook with the file's (fileType 5: .vts). On failure the
    // control keeps its workbook, returns false and lastError() says what went wrong.
    bool workbookRead(const QString &path, int fileType);
    // Writes the whole workbook (through a temporary file renamed over the target).
    bool workbookWrite(const QString &path, int fileType);
    // Prints on the printer given by setPrinter(), else the system's default printer:
    // true prints the active sheet (its statement block when one is set), false every sheet.
    // Returns false, without any message, when there is no printer or printing fails.
    bool workbookPrint(bool activeSheetOnly);

    int activeSheet() const;
    void setActiveSheet(int sheet); // out-of-range numbers are ignored
    void activeCellSet(long row, long col);
    void activeCellShow();
    long activeRow() const;
    long activeColumn() const;

    QString cellFormattedText(long row, long col) const;
    QString cellText(long row, long col) const;

    int lastColumn() const;
    void setLastColumn(int col);
    int lastRow() const;
    void setLastRow(int row);
    QString rangeText() const;
    void setRangeText(const QString &a1);
    QString titleText() const;
    void setTitleText(const QString &title);
    int displaySettingA() const { return m_settingA; }
    void setDisplaySettingA(int v);
    int displaySettingB() const { return m_settingB; }
    void setDisplaySettingB(int v);
    bool displaySettingC() const { return m_settingC; }
    void setDisplaySettingC(bool v);
    long displaySettingD() const { return m_settingD; }
    void setDisplaySettingD(long v);
    bool displaySettingE() const { return m_settingE; }
    void setDisplaySettingE(bool v);

    // Types into a cell of the active sheet as the user does (number, text or "=formula"),
    // then recalculates what depends on it. An edit like any other: it can be undone.
    void typeInto(long row, long col, const QString &typed);

    // Edits since the last successful workbookRead or workbookWrite (undoing back to that point
    // counts as none).
    bool modified() const;
    // Ends an edit still open in a cell as Enter does, so that it counts among the edits.
    void commitEditing() { commitOpenEdit(); }
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // The selected block (or the active cell) to the clipboard; cut then empties it.
    void copy();
    void cut();
    // The clipboard's cells from the active cell on (a single value fills the whole
    // selection); cells beyond a statement block's end are left out.
    void paste();

    Workbook &workbook() { return *m_book; }
    const Workbook &workbook() const { return *m_book; }
    Sheet *currentSheet() const;
    QString lastError() const { return m_lastError; }
    // For printing to a PDF file or a chosen printer; the control does not own it.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    QTableView *gridView() const;
    QTabBar *sheetTabs() const { return m_tabs; }

signals:
    // The user typed into a cell (not sent for typeInto or file reads).
    void cellEdited(int sheet, int row, int col);
    void modifiedChanged(bool modified);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Block {
        int lastRow = 0, lastCol = 0;
        int firstRow = 1, firstCol = 1;
        QString rangeText;
        QString title;
    };
    Block &blockOfActive();
    const Block *blockOf(int sheetIndex) const;
    void rebuildTabs();
    void showSheet(int index);
    void applyBlock();
    void applyFreeze();
    void moveAfterEnter();
    void commitOpenEdit();
    struct Typed {
        int row, col;
        QString input;
    };
    // Stores the inputs on the active sheet as one undo step.
    void edit(const std::vector<Typed> &typed);
    void showEdited(int sheetIndex, int row, int col);
    void makeRoomFor(int row, int col);
    void fitColumns();
    void scheduleFit();
    CellRange selectedRange() const;

    std::unique_ptr<Workbook> m_book;
    SheetModel *m_model = nullptr;
    FrozenTableView *m_view = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_title = nullptr;
    QPrinter *m_printer = nullptr;
    QString m_lastError;
    QString m_path;
    std::map<int, Block> m_blocks; // by sheet index from 0
    QUndoStack *m_undo = nullptr;
    int m_settingA = 0, m_settingB = 0;
    bool m_settingC = false, m_settingE = false;
    long m_settingD = 0;
    bool m_fitPending = false;
};

} // namespace wb
