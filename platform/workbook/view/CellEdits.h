#pragma once
// What the grid's typing, undo and clipboard share: the state of a cell as the user left it,
// the undo step of one edit (one cell typed, or a block pasted, cut or deleted), and cells as
// tab-separated text for the clipboard.
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/Value.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <vector>

class QMimeData;

namespace wb {

class Sheet;
class Workbook;

// A cell's content without its style: its formula with the cached result, or its value.
// Typing never changes a style, so an undo needs no more.
struct CellState {
    int row = 0, col = 0;
    QString formula;
    Value value;
};
CellState cellState(const Sheet &sheet, int row, int col);
void restoreCell(Sheet &sheet, const CellState &state);

// One edit of cells of one sheet. It is pushed already done: the first redo() does nothing.
// Undo and redo put the cells back and hand the sheet and the first cell to `shown`, which
// recalculates and shows them.
class CellEditCommand : public QUndoCommand {
public:
    using Shown = std::function<void(int sheetIndex, int row, int col)>;
    CellEditCommand(Workbook &book, int sheetIndex, std::vector<CellState> before, std::vector<CellState> after,
                    Shown shown);
    void undo() override;
    void redo() override;

private:
    void apply(const std::vector<CellState> &states);
    Workbook &m_book;
    int m_sheet;
    std::vector<CellState> m_before, m_after;
    Shown m_shown;
    bool m_done = true;
};

// A block of cells on the clipboard: what they show as tab-separated text (rows on lines), for
// other programs, and their inputs (formulas as typed) for a paste into a grid of ours.
struct CellBlock {
    int originRow = 1, originCol = 1; // where the inputs were copied from
    std::vector<std::vector<QString>> inputs;
    bool ownInputs = false; // the inputs are ours (formulas shift with the paste)
};
QMimeData *cellBlockMime(const Sheet &sheet, const CellRange &range);
// The block of the clipboard's data; empty when it holds no text.
CellBlock cellBlockFrom(const QMimeData *mime);
// A field pasted from another program's text as the user would type it: amounts such as
// "1,250.00 $", "$1,250.00" or "(1,250.00 $)" become the number they show.
QString pastedInput(const QString &field);

} // namespace wb
