/*
 * Combines a title strip, the grid and the sheet tabs into one widget around a workbook. Reading a
 * file replaces the workbook, empties the undo stack and rebuilds the tabs, and showSheet() then
 * gives the model its sheet, extent and sizes. Typing, cutting, pasting and the Delete key meet in
 * edit(), which writes the cells, recalculates and pushes one undo step. A sheet may have a block
 * in m_blocks, found by its index, that limits the grid; a sheet without one grows as cells are
 * used. Column fitting is queued, so several changes in a row cost one pass.
 */
#include "platform/workbook/view/WorkbookControl.h"

#include "platform/workbook/view/CellDelegate.h"
#include "platform/workbook/view/CellEdits.h"
#include "platform/workbook/view/FrozenTableView.h"
#include "platform/workbook/view/SheetModel.h"
#include "platform/workbook/view/WorkbookPrinter.h"
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace wb {

namespace {

// Room to type beyond the used cells of a sheet without a block.
constexpr int SpareRows = 50, SpareCols = 10;
// A sheet used down to row 20 shows max(100, 20 + 50) = 100 rows; one used down to row 80 shows
// 130.
constexpr int MinRows = 100, MinCols = 26;

} // namespace

WorkbookControl::WorkbookControl(QWidget *parent) : QWidget(parent), m_book(std::make_unique<Workbook>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleStrip"));
    QFont tf = m_title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 2);
    m_title->setFont(tf);
    m_title->setContentsMargins(6, 3, 6, 3);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->hide();
    layout->addWidget(m_title);

    m_model = new SheetModel(this);
    m_view = new FrozenTableView(this);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Has to come before the connections below: setting the model is what creates the selection
    // model they listen to.
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellDelegate(m_view));
    // Text running over empty neighbours is painted by its own cell: the grid is repainted
    // when the selection moves, so that no part of such a text is left out.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, m_view->viewport(),
            [this] { m_view->viewport()->update(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_view->viewport(),
            [this] { m_view->viewport()->update(); });
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setWordWrap(false);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setHighlightSections(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The filter sees the grid's keys before the grid does, which lets eventFilter() take over
    // Enter, Delete and the clipboard keys.
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            showSheet(i);
    });
    // Enter that ends an edit moves on as displaySettingD says.
    connect(m_view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // The delegate sends this hint for Enter; Tab and Escape come with others. The
                // move is queued so that the view has finished closing the editor before the
                // current cell changes.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, [this] { moveAfterEnter(); }, Qt::QueuedConnection);
            });
    // With this handler the model leaves storing to edit(), so typing in the grid can be undone.
    // The signal counts sheets, rows and columns from 1.
    m_model->setTyping([this](int r, int c, const QString &typed) {
        edit({{r, c, typed}});
        emit cellEdited(m_tabs->currentIndex() + 1, r, c);
    });
    m_undo = new QUndoStack(this);
    // The stack's clean state is the single record of unsaved changes; modified() reads the same
    // state.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });

    // The control's design-time workbook: one empty sheet.
    m_book->addSheet(QStringLiteral("Sheet1"));
    rebuildTabs();
}

WorkbookControl::~WorkbookControl()
{
    // The undo stack, a child, says "clean" while it is destroyed after this object is gone.
    disconnect(m_undo, nullptr, this, nullptr);
    // Done while the workbook still exists: the child widgets are destroyed later, by the base
    // class, when the members are already gone.
    m_view->setModel(nullptr);
}

QTableView *WorkbookControl::gridView() const
{
    return m_view;
}

Sheet *WorkbookControl::currentSheet() const
{
    // The tab index is -1 when there are no tabs; the first sheet is asked for then, and callers
    // check the result for null.
    return m_book->sheet(std::max(0, m_tabs->currentIndex()));
}

// ---------------------------------------------------------------- files

bool WorkbookControl::workbookRead(const QString &path, int fileType)
{
    if (fileType != VtsFileType) {
        m_lastError = QStringLiteral("unknown workbook file type %1 for %2").arg(fileType).arg(path);
        return false;
    }
    // Filled apart from the current workbook, so a file that cannot be read leaves the open
    // workbook, its tabs and its undo steps untouched.
    auto fresh = std::make_unique<Workbook>();
    QString error;
    if (!readVtsFile(path, *fresh, &error)) {
        m_lastError = error;
        return false;
    }
    fresh->recalculateAll();
    // The model holds a bare pointer to a sheet of the old workbook and must let go of it before
    // the next line destroys that workbook.
    m_model->setSheet(nullptr, 0, 0);
    m_book = std::move(fresh);
    // Blocks are found by sheet index and would otherwise apply to the new workbook's sheets.
    m_blocks.clear();
    m_path = path;
    m_lastError.clear();
    m_undo->clear(); // the steps belong to the workbook that is gone
    rebuildTabs();
    return true;
}

bool WorkbookControl::workbookWrite(const QString &path, int fileType)
{
    if (fileType != VtsFileType) {
        m_lastError = QStringLiteral("unknown workbook file type %1 for %2").arg(fileType).arg(path);
        return false;
    }
    commitOpenEdit(); // an edit still open in the grid belongs to what is written
    // A file its owner made read-only stays as it is, whoever runs the program.
    const QFileInfo target(path);
    // A path that does not exist yet passes this test and is left to the writer.
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner)) {
        m_lastError = QStringLiteral("cannot write workbook %1: the file is read-only").arg(path);
        return false;
    }
    QString error;
    if (!writeVtsFile(*m_book, path, &error)) {
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    // Reached after a successful write, so a failed one leaves the workbook marked as modified.
    m_undo->setClean();
    return true;
}

// Stores what stands in an open cell editor as if the user had left it. The editor is the focus
// widget if that lies inside the grid, otherwise the widget at the current cell. The two signals
// are the ones a delegate sends itself: the first makes the view pass the text to setData() and so
// to edit(), the second closes the editor. NoHint keeps the current cell where it is.
void WorkbookControl::commitOpenEdit()
{
    if (!m_view->isEditing())
        return;
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !m_view->isAncestorOf(editor))
        editor = m_view->indexWidget(m_view->currentIndex()); // the window is not active
    if (editor && m_view->isAncestorOf(editor)) {
        emit m_view->itemDelegate()->commitData(editor);
        emit m_view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------- printing

bool WorkbookControl::workbookPrint(bool activeSheetOnly)
{
    std::vector<SheetPrintJob> jobs;
    auto jobFor = [this](int index) {
        SheetPrintJob j;
        j.sheet = index;
        if (const Block *b = blockOf(index))
            j.range = CellRange{b->firstRow, b->firstCol, std::max(b->firstRow, b->lastRow), std::max(b->firstCol, b->lastCol)};
        return j;
    };
    if (activeSheetOnly) {
        jobs.push_back(jobFor(std::max(0, m_tabs->currentIndex())));
    } else {
        // Sheets with neither cells nor a block are passed over. If none is left, the first sheet
        // is printed all the same, because the title below reads the first job.
        for (int i = 0; i < m_book->sheetCount(); ++i)
            if (m_book->sheet(i)->cellCount() > 0 || blockOf(i))
                jobs.push_back(jobFor(i));
        if (jobs.empty())
            jobs.push_back(jobFor(0));
    }
    QString title;
    if (const Block *b = blockOf(jobs.front().sheet))
        title = b->title;
    // The file's name stands in for a missing block title.
    if (title.isEmpty())
        title = QFileInfo(m_path).fileName();

    // Declared out here so that a printer made below lives until printing is done. A printer
    // already in m_printer is used as it is, without the search for available ones.
    std::unique_ptr<QPrinter> own;
    QPrinter *printer = m_printer;
    if (!printer) {
        if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
            m_lastError = QStringLiteral("no printer is available");
            return false;
        }
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
    }
    QString error;
    if (!printSheets(*m_book, jobs, *printer, m_path, title, &error)) {
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    return true;
}

// ---------------------------------------------------------------- sheets and cells

void WorkbookControl::rebuildTabs()
{
    // Each tab removed or added could emit currentChanged and show a sheet halfway through. With
    // the signals blocked, setCurrentIndex() below shows nothing either, so showSheet() has to be
    // called by hand.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (int i = 0; i < m_book->sheetCount(); ++i)
        m_tabs->addTab(m_book->sheet(i)->name());
    m_tabs->setCurrentIndex(m_book->sheetCount() > 0 ? 0 : -1);
    showSheet(std::max(0, m_tabs->currentIndex()));
}

void WorkbookControl::showSheet(int index)
{
    Sheet *s = m_book->sheet(index);
    int rows = 0, cols = 0;
    if (s) {
        // In a block, a last row or column of 0 means no limit was set, and the extent then
        // follows the used cells as on a sheet without a block.
        if (const Block *b = blockOf(index)) {
            rows = b->lastRow > 0 ? b->lastRow : std::max(MinRows, s->lastRow() + SpareRows);
            cols = b->lastCol > 0 ? b->lastCol : std::max(MinCols, s->lastColumn() + SpareCols);
        } else {
            rows = std::max(MinRows, s->lastRow() + SpareRows);
            cols = std::max(MinCols, s->lastColumn() + SpareCols);
        }
        rows = std::min(rows, MaxRows);
        cols = std::min(cols, MaxColumns);
    }
    // Resets the model, which also clears the current cell; the end of this method picks A1 again,
    // and applyBlock() restores the former cell.
    m_model->setSheet(s, rows, cols);
    if (!s)
        return;

    // Sizes: widths in characters of the default font's digits, heights in points.
    const QFontMetrics fm(QFont(QStringLiteral("Arial"), 10));
    const double digit = std::max(5, fm.horizontalAdvance(QLatin1Char('0')));
    // Adding 0.5 before the cut to int rounds to the nearest pixel. With digits 7 pixels wide,
    // 8.43 characters give 59.01 + 5 + 0.5 = 64.51, so 64.
    auto widthPx = [&](double chars) { return int(chars * digit + 5 + 0.5); };
    const double defaultChars = s->defaultColumnWidth() > 0 ? s->defaultColumnWidth() : 8.43;
    const double dpi = m_view->logicalDpiY() > 0 ? m_view->logicalDpiY() : 96;
    // A point is 1/72 inch: at 96 dpi, 12.75 points are 17 pixels.
    auto heightPx = [&](double pt) { return int(pt * dpi / 72 + 0.5); };
    // The defaults are set before the single widths and heights, which then override them.
    m_view->horizontalHeader()->setDefaultSectionSize(widthPx(defaultChars));
    m_view->verticalHeader()->setDefaultSectionSize(heightPx(s->defaultRowHeight() > 0 ? s->defaultRowHeight() : 12.75));
    m_view->verticalHeader()->setMinimumSectionSize(4);
    m_view->horizontalHeader()->setMinimumSectionSize(4);
    // A file may hold widths for columns past the grid's end; these have no section to resize and
    // are skipped.
    for (const auto &[c, w] : s->columnWidths())
        if (c <= cols && w > 0)
            m_view->setColumnWidth(c - 1, widthPx(w));
    for (const auto &[r, h] : s->rowHeights())
        if (r <= rows && h > 0)
            m_view->setRowHeight(r - 1, heightPx(h));
    scheduleFit();
    // The frozen parts take over the sizes now. What the queued fit widens later reaches them
    // through sectionResized.
    m_view->syncSizes();

    const Block *b = blockOf(index);
    m_title->setText(b ? b->title : QString());
    m_title->setVisible(b && !b->title.isEmpty());
    if (m_model->rowCount() > 0 && m_model->columnCount() > 0 && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(m_model->index(0, 0));
}

int WorkbookControl::activeSheet() const
{
    return m_tabs->currentIndex() + 1;
}

// Counts from 1, unlike the tab bar; a number outside the workbook is ignored.
void WorkbookControl::setActiveSheet(int sheet)
{
    if (sheet < 1 || sheet > m_book->sheetCount())
        return;
    if (m_tabs->currentIndex() == sheet - 1)
        return;
    m_tabs->setCurrentIndex(sheet - 1); // shows it through currentChanged
}

// Moves the current cell, with row and column counted from 1. On a grid of 100 rows without a
// block, row 500 first extends it to 550 rows; the outer max keeps the grid from shrinking when
// just one of the two lies outside.
void WorkbookControl::activeCellSet(long row, long col)
{
    if (row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return;
    // A cell beyond the grid's end of a sheet without a block widens the grid to it.
    if (!blockOf(m_tabs->currentIndex()) && (row > m_model->rowCount() || col > m_model->columnCount()))
        m_model->setExtent(std::max<int>(m_model->rowCount(), std::min<long>(MaxRows, row + SpareRows)),
                           std::max<int>(m_model->columnCount(), std::min<long>(MaxColumns, col + SpareCols)));
    // A block's grid is not extended, so a cell beyond it lands on the last row or column: row 30
    // of a 20-row block becomes row 20.
    const QModelIndex idx = m_model->index(int(std::min<long>(row, m_model->rowCount())) - 1,
                                           int(std::min<long>(col, m_model->columnCount())) - 1);
    if (idx.isValid())
        m_view->setCurrentIndex(idx);
}

void WorkbookControl::activeCellShow()
{
    const QModelIndex idx = m_view->currentIndex();
    if (idx.isValid())
        m_view->scrollTo(idx, QAbstractItemView::EnsureVisible);
}

long WorkbookControl::activeRow() const
{
    return m_view->currentIndex().isValid() ? m_view->currentIndex().row() + 1 : 1;
}

long WorkbookControl::activeColumn() const
{
    return m_view->currentIndex().isValid() ? m_view->currentIndex().column() + 1 : 1;
}

QString WorkbookControl::cellFormattedText(long row, long col) const
{
    const Sheet *s = currentSheet();
    if (!s || row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return QString();
    // The prefix is needed: inside the class the bare name finds this member and not the free
    // function. The range test above makes the narrowing from long to int exact.
    return wb::cellFormattedText(*s, int(row), int(col));
}

QString WorkbookControl::cellText(long row, long col) const
{
    const Sheet *s = currentSheet();
    if (!s || row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return QString();
    return wb::cellText(*s, int(row), int(col));
}

// Takes the same path as typing in the grid, undo step included, but does not emit cellEdited.
void WorkbookControl::typeInto(long row, long col, const QString &typed)
{
    if (!currentSheet() || row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return;
    edit({{int(row), int(col), typed}});
}

// ---------------------------------------------------------------- edits, undo, clipboard

void WorkbookControl::edit(const std::vector<Typed> &typed)
{
    // The read-only setting is not tested in here. Cutting, pasting and the Delete key test it
    // before they call, and the model refuses typing.
    Sheet *s = currentSheet();
    if (!s || typed.empty())
        return;
    // All old states are taken before the first write, and all new ones after the last. A cell
    // listed twice therefore still goes back to its content from before the edit.
    std::vector<CellState> before, after;
    before.reserve(typed.size());
    for (const Typed &t : typed)
        before.push_back(cellState(*s, t.row, t.col));
    for (const Typed &t : typed)
        s->setInput(t.row, t.col, t.input);
    for (const Typed &t : typed)
        after.push_back(cellState(*s, t.row, t.col));
    m_book->recalc();
    // push() calls redo() at once, and the command skips that first call because the cells are
    // already written. The sheet is stored by index, so undo can return to it from another tab.
    m_undo->push(new CellEditCommand(*m_book, s->index(), std::move(before), std::move(after),
                                     [this](int sheet, int r, int c) { showEdited(sheet, r, c); }));
    int lastRow = 0, lastCol = 0;
    for (const Typed &t : typed) {
        lastRow = std::max(lastRow, t.row);
        lastCol = std::max(lastCol, t.col);
    }
    // Comes before the refresh, so that the refresh covers the added rows and columns too.
    makeRoomFor(lastRow, lastCol);
    m_model->refreshAll(); // dependents anywhere on the sheet may have changed
    scheduleFit();
}

void WorkbookControl::scheduleFit()
{
    // Once after the settings and edits of one event, not after each of them.
    if (m_fitPending)
        return;
    m_fitPending = true;
    // Runs when control returns to the event loop. With this object as its context, the call is
    // dropped if the control is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        m_fitPending = false;
        fitColumns();
    }, Qt::QueuedConnection);
}

void WorkbookControl::fitColumns()
{
    // A figure, or a label that cannot run on over its neighbour, wider than its column
    // widens the column (never narrows it), up to a bound: nothing shown is cut.
    const Sheet *s = currentSheet();
    if (!s)
        return;
    constexpr int Padding = 8, MaxWidth = 480;
    const int rows = m_model->rowCount(), cols = m_model->columnCount();
    // Cells mostly share a few fonts, so the metrics are kept by name, size and weight instead of
    // being built for each cell.
    std::map<QString, QFontMetrics> metrics;
    std::map<int, int> wanted;
    struct Run {
        int start, need;
    };
    std::vector<Run> runs; // texts running on to the grid's last column
    // Must give the same text as the model's display role, or columns would be fitted to something
    // that is not on screen.
    auto shown = [&](int r, int c) {
        return m_settingC && s->hasFormula(r, c) ? s->formula(r, c) : wb::cellFormattedText(*s, r, c);
    };
    // A formula shown as text fills its cell even when its result is empty, so a neighbour's text
    // cannot run over it.
    auto blank = [&](int r, int c) {
        if (m_settingC && s->hasFormula(r, c))
            return false;
        const Value v = s->value(r, c);
        return v.isEmpty() || (v.isText() && v.text().isEmpty());
    };
    s->forEachCell([&](const CellView &cell) {
        if (cell.row > rows || cell.col > cols || (cell.value.isEmpty() && cell.formula.isEmpty()))
            return;
        const QString text = shown(cell.row, cell.col);
        if (text.isEmpty())
            return;
        // Follows the model's alignment: what is drawn from the left may run on to the right,
        // while numbers, booleans and errors have to fit their own column.
        const bool leftText = cell.value.isText() || cell.value.isEmpty() || (m_settingC && !cell.formula.isEmpty());
        // A text runs on over the empty cells beside it, up to the end of the grid.
        int runEnd = cell.col;
        if (leftText)
            while (runEnd < cols && blank(cell.row, runEnd + 1))
                ++runEnd;
        const QString key = cell.style.fontName + QLatin1Char('/') + QString::number(cell.style.fontSize)
                          + (cell.style.bold ? QLatin1String("b") : QLatin1String(""));
        auto it = metrics.find(key);
        if (it == metrics.end()) {
            QFont f(cell.style.fontName);
            f.setPointSizeF(cell.style.fontSize > 0 ? cell.style.fontSize : 10);
            f.setBold(cell.style.bold);
            it = metrics.emplace(key, QFontMetrics(f, m_view)).first;
        }
        const int need = std::min(MaxWidth, it->second.horizontalAdvance(text) + Padding);
        // Three cases. A text that cannot run on asks for its own column's width, and this
        // includes any text in the last column. One that reaches the grid's end is kept for the
        // step after the loop. One that stops before a filled cell further right asks for nothing.
        if (runEnd == cell.col) {
            int &w = wanted[cell.col];
            w = std::max(w, need);
        } else if (runEnd == cols) {
            runs.push_back({cell.col, need});
        }
    });
    // The columns are widened before the runs are measured, because a wider column leaves less for
    // the last one to add.
    for (const auto &[c, need] : wanted)
        if (need > m_view->columnWidth(c - 1))
            m_view->setColumnWidth(c - 1, need);
    // A text running on to the grid's last column must not be cut there: that column takes
    // what is missing.
    int lastWanted = m_view->columnWidth(cols - 1);
    // In a grid of three columns, each 64 wide, a text of 300 starting in the first has 128 before
    // the last column, which then needs 300 - 128 = 172.
    for (const auto &[start, need] : runs) {
        int before = 0;
        for (int c = start; c < cols; ++c)
            before += m_view->columnWidth(c - 1);
        lastWanted = std::max(lastWanted, std::min(MaxWidth, need - before));
    }
    if (cols > 0 && lastWanted > m_view->columnWidth(cols - 1))
        m_view->setColumnWidth(cols - 1, lastWanted);
}

// Called by a CellEditCommand after undo or redo. The sheet is switched first, because the steps
// after it work on the active one, and room is made before the cell is selected. The refresh is
// needed even on the same tab, where no sheet is shown anew.
void WorkbookControl::showEdited(int sheetIndex, int row, int col)
{
    setActiveSheet(sheetIndex + 1);
    makeRoomFor(row, col);
    m_model->refreshAll();
    scheduleFit();
    activeCellSet(row, col);
    activeCellShow();
}

// Typing in row 60 of a 100-row grid asks for 60 + 50 = 110 rows. The current size is the lower
// bound, so an edit near the top never shrinks the grid.
void WorkbookControl::makeRoomFor(int row, int col)
{
    // Typing past the end of a sheet without a block makes room for more.
    if (!blockOf(m_tabs->currentIndex()) && (row + SpareRows > m_model->rowCount() || col + SpareCols > m_model->columnCount()))
        m_model->setExtent(std::max(m_model->rowCount(), std::min(MaxRows, row + SpareRows)),
                           std::max(m_model->columnCount(), std::min(MaxColumns, col + SpareCols)));
}

bool WorkbookControl::modified() const
{
    // Undoing back to the step that was last written makes the workbook unmodified again.
    return !m_undo->isClean();
}

bool WorkbookControl::canUndo() const
{
    // While editing is switched off the steps are kept, just not offered.
    return !m_settingE && m_undo->canUndo();
}

bool WorkbookControl::canRedo() const
{
    return !m_settingE && m_undo->canRedo();
}

void WorkbookControl::undo()
{
    if (canUndo())
        m_undo->undo();
}

void WorkbookControl::redo()
{
    if (canRedo())
        m_undo->redo();
}

CellRange WorkbookControl::selectedRange() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    const QModelIndex current = m_view->currentIndex();
    // Without a selection the current cell counts as one, and without a current cell A1 does.
    if (selected.isEmpty()) {
        const int r = current.isValid() ? current.row() + 1 : 1, c = current.isValid() ? current.column() + 1 : 1;
        return CellRange{r, c, r, c};
    }
    // Starts inside out, so the first selected cell sets all four bounds. The grid allows
    // contiguous selections only, so this box holds no unselected cells.
    CellRange range{MaxRows, MaxColumns, 1, 1};
    for (const QModelIndex &i : selected) {
        range.row1 = std::min(range.row1, i.row() + 1);
        range.col1 = std::min(range.col1, i.column() + 1);
        range.row2 = std::max(range.row2, i.row() + 1);
        range.col2 = std::max(range.col2, i.column() + 1);
    }
    return range;
}

void WorkbookControl::copy()
{
    // The clipboard takes ownership of the new mime object.
    if (const Sheet *s = currentSheet())
        QGuiApplication::clipboard()->setMimeData(cellBlockMime(*s, selectedRange()));
}

void WorkbookControl::cut()
{
    if (m_settingE)
        return;
    // Copies before clearing, since the clipboard data is read from the cells. The clearing then
    // goes through edit() as one undo step.
    copy();
    const CellRange range = selectedRange();
    std::vector<Typed> cleared;
    for (int r = range.row1; r <= range.row2; ++r)
        for (int c = range.col1; c <= range.col2; ++c)
            cleared.push_back({r, c, QString()});
    edit(cleared);
}

void WorkbookControl::paste()
{
    if (m_settingE || !currentSheet())
        return;
    const CellBlock block = cellBlockFrom(QGuiApplication::clipboard()->mimeData());
    if (block.inputs.empty())
        return;
    const CellRange selection = selectedRange();
    // A single copied cell fills the whole selection. A larger block is written once from the
    // selection's top left corner, whatever the selection's size.
    const bool fill = block.inputs.size() == 1 && block.inputs.front().size() == 1;
    const int rows = fill ? selection.row2 - selection.row1 + 1 : int(block.inputs.size());
    // A block sheet ends where its statement does; another sheet as far as the workbook goes.
    const bool bounded = blockOf(m_tabs->currentIndex()) != nullptr;
    const int lastRow = bounded ? m_model->rowCount() : MaxRows;
    const int lastCol = bounded ? m_model->columnCount() : MaxColumns;
    std::vector<Typed> typed;
    for (int i = 0; i < rows; ++i) {
        const std::vector<QString> &line = block.inputs[fill ? 0 : i];
        const int cols = fill ? selection.col2 - selection.col1 + 1 : int(line.size());
        for (int j = 0; j < cols; ++j) {
            const int r = selection.row1 + i, c = selection.col1 + j;
            // What falls outside is dropped cell by cell, so the part of the block that fits is
            // still pasted.
            if (r > lastRow || c > lastCol)
                continue;
            // A block copied from B2 and pasted at D5 shifts each of its formulas by 3 rows and 2
            // columns. When one cell fills a selection the shift grows with the target: A1 filled
            // into B2:B3 shifts by 1 row, then by 2. Formulas taken from plain text stay as
            // written.
            QString input = line[fill ? 0 : j];
            // Our own formulas move with the paste as a copied formula does.
            if (block.ownInputs && input.startsWith(QLatin1Char('=')))
                input = shiftFormula(input, r - (block.originRow + (fill ? 0 : i)), c - (block.originCol + (fill ? 0 : j)));
            typed.push_back({r, c, input});
        }
    }
    edit(typed);
}

// ---------------------------------------------------------------- statement block and settings

WorkbookControl::Block &WorkbookControl::blockOfActive()
{
    // Creates the block if the sheet has none, and from then on the grid no longer grows with
    // typing. Code that just reads must use blockOf(), which creates nothing.
    return m_blocks[std::max(0, m_tabs->currentIndex())];
}

const WorkbookControl::Block *WorkbookControl::blockOf(int sheetIndex) const
{
    auto it = m_blocks.find(sheetIndex);
    return it == m_blocks.end() ? nullptr : &it->second;
}

void WorkbookControl::applyBlock()
{
    // Showing the sheet resets the model and loses the current cell. The saved index is no longer
    // valid after that, but its row and column numbers can still be read.
    const QModelIndex current = m_view->currentIndex();
    showSheet(std::max(0, m_tabs->currentIndex()));
    if (current.isValid())
        activeCellSet(current.row() + 1, current.column() + 1);
}

int WorkbookControl::lastColumn() const
{
    const Block *b = blockOf(m_tabs->currentIndex());
    return b ? b->lastCol : 0;
}

void WorkbookControl::setLastColumn(int col)
{
    // A limit of 0 removes the bound again, and showSheet() then sizes the columns from the used
    // cells.
    blockOfActive().lastCol = std::clamp(col, 0, MaxColumns);
    applyBlock();
}

int WorkbookControl::lastRow() const
{
    const Block *b = blockOf(m_tabs->currentIndex());
    return b ? b->lastRow : 0;
}

void WorkbookControl::setLastRow(int row)
{
    blockOfActive().lastRow = std::clamp(row, 0, MaxRows);
    applyBlock();
}

QString WorkbookControl::rangeText() const
{
    const Block *b = blockOf(m_tabs->currentIndex());
    return b ? b->rangeText : QString();
}

void WorkbookControl::setRangeText(const QString &a1)
{
    Block &b = blockOfActive();
    // The text is kept even if it is not a range; the block's bounds then stay as they were.
    b.rangeText = a1;
    if (const auto r = parseCellRange(a1)) {
        b.firstRow = r->row1;
        b.firstCol = r->col1;
        b.lastRow = r->row2;
        b.lastCol = r->col2;
    }
    // Reads the blocks without adding or removing any, so the reference b can still be used below.
    applyBlock();
    // The block's top-left corner comes into view.
    const QModelIndex corner = m_model->index(b.firstRow - 1, b.firstCol - 1);
    if (corner.isValid())
        m_view->scrollTo(corner, QAbstractItemView::PositionAtTop);
}

QString WorkbookControl::titleText() const
{
    const Block *b = blockOf(m_tabs->currentIndex());
    return b ? b->title : QString();
}

void WorkbookControl::setTitleText(const QString &title)
{
    blockOfActive().title = title;
    // The label is updated directly: a title changes no sizes, so the sheet need not be shown
    // again and the selection stays.
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void WorkbookControl::setDisplaySettingA(int v)
{
    m_settingA = v;
    applyFreeze();
}

void WorkbookControl::setDisplaySettingB(int v)
{
    m_settingB = v;
    applyFreeze();
}

void WorkbookControl::applyFreeze()
{
    // Any value other than 0 freezes: the first setting the first row, the second the first
    // column.
    m_view->setFrozen(m_settingA != 0, m_settingB != 0);
}

void WorkbookControl::setDisplaySettingC(bool v)
{
    m_settingC = v;
    m_model->setShowFormulas(v);
    // Formulas are often longer than their results, so the columns are fitted again. Going back to
    // results does not narrow them.
    scheduleFit();
}

void WorkbookControl::setDisplaySettingD(long v)
{
    m_settingD = v;
}

void WorkbookControl::setDisplaySettingE(bool v)
{
    m_settingE = v;
    // The model stops offering editors and refuses typed text; undo, redo, cut, paste and the
    // Delete key test m_settingE themselves.
    m_model->setReadOnly(v);
}

void WorkbookControl::moveAfterEnter()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid())
        return;
    int r = cur.row(), c = cur.column();
    // 0 moves down and other values move right; 2 also wraps to the start of the next row. In a
    // block from column B to D, Enter in D makes c 4, which reaches lastCol 4, so the next cell is
    // in B one row down.
    if (m_settingD == 0) {
        ++r;
    } else {
        ++c;
        const Block *b = blockOf(m_tabs->currentIndex());
        const int lastCol = b && b->lastCol > 0 ? b->lastCol : m_model->columnCount();
        if (m_settingD == 2 && c >= lastCol) {
            c = b ? b->firstCol - 1 : 0;
            ++r;
        }
    }
    // At the last row or column the move stops at the edge instead of leaving the grid.
    const QModelIndex next = m_model->index(std::min(r, m_model->rowCount() - 1), std::min(c, m_model->columnCount() - 1));
    if (next.isValid())
        m_view->setCurrentIndex(next);
}

bool WorkbookControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // While a cell is being edited Enter belongs to the editor, and the closeEditor connection
        // makes the move.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_view->isEditing()) {
            moveAfterEnter();
            return true;
        }
        if (k->key() == Qt::Key_Delete && !m_settingE) {
            const CellRange range = selectedRange();
            std::vector<Typed> cleared;
            // Only filled cells are listed. If there are none, edit() gets an empty list and
            // pushes no undo step.
            for (int r = range.row1; r <= range.row2; ++r)
                for (int c = range.col1; c <= range.col2; ++c)
                    if (currentSheet()->hasFormula(r, c) || !currentSheet()->value(r, c).isEmpty())
                        cleared.push_back({r, c, QString()});
            edit(cleared);
            return true;
        }
        // The platform's redo key may be another one, so Ctrl+Y is accepted as well. The keypad
        // flag is masked out, since it says where a key sits and not what is held down.
        const bool ctrlY = k->key() == Qt::Key_Y && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (k->matches(QKeySequence::Undo)) {
            undo();
            return true;
        }
        if (k->matches(QKeySequence::Redo) || ctrlY) {
            redo();
            return true;
        }
        if (k->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
        if (k->matches(QKeySequence::Cut)) {
            cut();
            return true;
        }
        if (k->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
    }
    // Keys not taken above go on to the grid, among them the characters that open an editor.
    return QWidget::eventFilter(watched, event);
}

} // namespace wb
