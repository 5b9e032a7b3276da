#include "WorkbookControl.h"

#include "CellDelegate.h"
#include "FrozenTableView.h"
#include "SheetModel.h"
#include "WorkbookPrinter.h"
#include "core/NumberFormat.h"
#include "core/VtsFile.h"
#include "core/Workbook.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace wb {

namespace {

// Room to type beyond the used cells of a sheet without a block.
constexpr int SpareRows = 50, SpareCols = 10;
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
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, [this] { moveAfterEnter(); }, Qt::QueuedConnection);
            });
    connect(m_model, &SheetModel::edited, this, [this](int r, int c) {
        // Typing past the end of a sheet without a block makes room for more.
        if (!blockOf(m_tabs->currentIndex()) && (r + SpareRows > m_model->rowCount() || c + SpareCols > m_model->columnCount()))
            m_model->setExtent(std::min(MaxRows, std::max(m_model->rowCount(), r + SpareRows)),
                               std::min(MaxColumns, std::max(m_model->columnCount(), c + SpareCols)));
        emit cellEdited(m_tabs->currentIndex() + 1, r, c);
    });

    // The control's design-time workbook: one empty sheet.
    m_book->addSheet(QStringLiteral("Sheet1"));
    rebuildTabs();
}

WorkbookControl::~WorkbookControl()
{
    m_view->setModel(nullptr);
}

QTableView *WorkbookControl::gridView() const
{
    return m_view;
}

Sheet *WorkbookControl::currentSheet() const
{
    return m_book->sheet(std::max(0, m_tabs->currentIndex()));
}

// ---------------------------------------------------------------- files

bool WorkbookControl::workbookRead(const QString &path, int fileType)
{
    if (fileType != VtsFileType) {
        m_lastError = QStringLiteral("unknown workbook file type %1 for %2").arg(fileType).arg(path);
        return false;
    }
    auto fresh = std::make_unique<Workbook>();
    QString error;
    if (!readVtsFile(path, *fresh, &error)) {
        m_lastError = error;
        return false;
    }
    fresh->recalculateAll();
    m_model->setSheet(nullptr, 0, 0);
    m_book = std::move(fresh);
    m_blocks.clear();
    m_path = path;
    m_lastError.clear();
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
    QString error;
    if (!writeVtsFile(*m_book, path, &error)) {
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    return true;
}

void WorkbookControl::commitOpenEdit()
{
    if (!m_view->isEditing())
        return;
    QWidget *editor = QApplication::focusWidget();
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
        for (int i = 0; i < m_book->sheetCount(); ++i)
            if (m_book->sheet(i)->cellCount() > 0 || blockOf(i))
                jobs.push_back(jobFor(i));
        if (jobs.empty())
            jobs.push_back(jobFor(0));
    }
    QString title;
    if (const Block *b = blockOf(jobs.front().sheet))
        title = b->title;
    if (title.isEmpty())
        title = QFileInfo(m_path).fileName();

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
    m_model->setSheet(s, rows, cols);
    if (!s)
        return;

    // Sizes: widths in characters of the default font's digits, heights in points.
    const QFontMetrics fm(QFont(QStringLiteral("Arial"), 10));
    const double digit = std::max(5, fm.horizontalAdvance(QLatin1Char('0')));
    auto widthPx = [&](double chars) { return int(chars * digit + 5 + 0.5); };
    const double defaultChars = s->defaultColumnWidth() > 0 ? s->defaultColumnWidth() : 8.43;
    const double dpi = m_view->logicalDpiY() > 0 ? m_view->logicalDpiY() : 96;
    auto heightPx = [&](double pt) { return int(pt * dpi / 72 + 0.5); };
    m_view->horizontalHeader()->setDefaultSectionSize(widthPx(defaultChars));
    m_view->verticalHeader()->setDefaultSectionSize(heightPx(s->defaultRowHeight() > 0 ? s->defaultRowHeight() : 12.75));
    m_view->verticalHeader()->setMinimumSectionSize(4);
    m_view->horizontalHeader()->setMinimumSectionSize(4);
    for (const auto &[c, w] : s->columnWidths())
        if (c <= cols && w > 0)
            m_view->setColumnWidth(c - 1, widthPx(w));
    for (const auto &[r, h] : s->rowHeights())
        if (r <= rows && h > 0)
            m_view->setRowHeight(r - 1, heightPx(h));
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

void WorkbookControl::setActiveSheet(int sheet)
{
    if (sheet < 1 || sheet > m_book->sheetCount())
        return;
    if (m_tabs->currentIndex() == sheet - 1)
        return;
    m_tabs->setCurrentIndex(sheet - 1); // shows it through currentChanged
}

void WorkbookControl::activeCellSet(long row, long col)
{
    if (row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return;
    // A cell beyond the grid's end of a sheet without a block widens the grid to it.
    if (!blockOf(m_tabs->currentIndex()) && (row > m_model->rowCount() || col > m_model->columnCount()))
        m_model->setExtent(std::max<int>(m_model->rowCount(), std::min<long>(MaxRows, row + SpareRows)),
                           std::max<int>(m_model->columnCount(), std::min<long>(MaxColumns, col + SpareCols)));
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
    return wb::cellFormattedText(*s, int(row), int(col));
}

QString WorkbookControl::cellText(long row, long col) const
{
    const Sheet *s = currentSheet();
    if (!s || row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return QString();
    return wb::cellText(*s, int(row), int(col));
}

void WorkbookControl::typeInto(long row, long col, const QString &typed)
{
    Sheet *s = currentSheet();
    if (!s || row < 1 || col < 1 || row > MaxRows || col > MaxColumns)
        return;
    s->setInput(int(row), int(col), typed);
    m_book->recalc();
    if (!blockOf(m_tabs->currentIndex()) && (row + SpareRows > m_model->rowCount() || col + SpareCols > m_model->columnCount()))
        m_model->setExtent(std::max<int>(m_model->rowCount(), std::min<long>(MaxRows, row + SpareRows)),
                           std::max<int>(m_model->columnCount(), std::min<long>(MaxColumns, col + SpareCols)));
    m_model->refreshAll();
}

// ---------------------------------------------------------------- statement block and settings

WorkbookControl::Block &WorkbookControl::blockOfActive()
{
    return m_blocks[std::max(0, m_tabs->currentIndex())];
}

const WorkbookControl::Block *WorkbookControl::blockOf(int sheetIndex) const
{
    auto it = m_blocks.find(sheetIndex);
    return it == m_blocks.end() ? nullptr : &it->second;
}

void WorkbookControl::applyBlock()
{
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
    b.rangeText = a1;
    if (const auto r = parseCellRange(a1)) {
        b.firstRow = r->row1;
        b.firstCol = r->col1;
        b.lastRow = r->row2;
        b.lastCol = r->col2;
    }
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
    m_view->setFrozen(m_settingA != 0, m_settingB != 0);
}

void WorkbookControl::setDisplaySettingC(bool v)
{
    m_settingC = v;
    m_model->setShowFormulas(v);
}

void WorkbookControl::setDisplaySettingD(long v)
{
    m_settingD = v;
}

void WorkbookControl::setDisplaySettingE(bool v)
{
    m_settingE = v;
    m_model->setReadOnly(v);
}

void WorkbookControl::moveAfterEnter()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid())
        return;
    int r = cur.row(), c = cur.column();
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
    const QModelIndex next = m_model->index(std::min(r, m_model->rowCount() - 1), std::min(c, m_model->columnCount() - 1));
    if (next.isValid())
        m_view->setCurrentIndex(next);
}

bool WorkbookControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_view->isEditing()) {
            moveAfterEnter();
            return true;
        }
        if (k->key() == Qt::Key_Delete && !m_settingE) {
            const auto selected = m_view->selectionModel()->selectedIndexes();
            for (const QModelIndex &i : selected)
                if (Sheet *s = currentSheet())
                    s->setInput(i.row() + 1, i.column() + 1, QString());
            m_book->recalc();
            m_model->refreshAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wb
