/*
 * Keeps the first row and column in view by laying three more table views over the main one: one
 * for the row, one for the column and one for the cell where they cross. They share the main
 * view's model and selection, and their scroll bars are tied to its own. configureOverlays()
 * decides which overlays show and hides their surplus rows and columns, then syncSizes() copies
 * the sizes and layoutOverlays() places them. Scroll values pass between the views unconverted, so
 * the main view has to scroll per pixel as the overlays do.
 */
#include "platform/workbook/view/FrozenTableView.h"

#include <QHeaderView>
#include <QScrollBar>

namespace wb {

FrozenTableView::FrozenTableView(QWidget *parent) : QTableView(parent)
{
    m_rowView = makeOverlay();
    m_colView = makeOverlay();
    m_cornerView = makeOverlay();
    // Each pair of scroll bars is connected both ways. This does not loop, because setValue()
    // emits valueChanged only when the value really changes.
    connect(m_rowView->horizontalScrollBar(), &QAbstractSlider::valueChanged, horizontalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_rowView->horizontalScrollBar(), &QAbstractSlider::setValue);
    connect(m_colView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_colView->verticalScrollBar(), &QAbstractSlider::setValue);
    // Widths set on the main heads reach the overlays here. The layout follows, since the first
    // column's width is also the width of the column overlay and the corner.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        m_rowView->setColumnWidth(i, size);
        m_colView->setColumnWidth(i, size);
        m_cornerView->setColumnWidth(i, size);
        layoutOverlays();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        m_rowView->setRowHeight(i, size);
        m_colView->setRowHeight(i, size);
        m_cornerView->setRowHeight(i, size);
        layoutOverlays();
    });
}

QTableView *FrozenTableView::makeOverlay()
{
    // A child of the view itself and not of its viewport, so that it can also cover the heads;
    // layoutOverlays() therefore counts from the view's frame.
    auto *v = new QTableView(this);
    // Without focus of its own, an overlay leaves the keyboard to the main view.
    v->setFocusPolicy(Qt::NoFocus);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(ScrollPerPixel);
    v->setVerticalScrollMode(ScrollPerPixel);
    v->setFrameShape(QFrame::NoFrame);
    // Fixed heads keep the user from resizing a section in the overlay alone, which would put it
    // out of line with the main view.
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    v->setTextElideMode(Qt::ElideNone);
    v->setWordWrap(false);
    v->horizontalHeader()->setMinimumSectionSize(4);
    v->verticalHeader()->setMinimumSectionSize(4);
    v->hide();
    return v;
}

void FrozenTableView::setModel(QAbstractItemModel *model)
{
    // The base comes first: it creates the selection model that the overlays take over below.
    QTableView::setModel(model);
    if (!model)
        return;
    for (QTableView *v : {m_rowView, m_colView, m_cornerView}) {
        v->setModel(model);
        v->setSelectionModel(selectionModel());
    }
    // Rows or columns added later are not hidden in the overlays yet, so growth of the model has
    // to run the set-up again.
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenTableView::configureOverlays);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FrozenTableView::configureOverlays);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenTableView::configureOverlays);
    configureOverlays();
}

void FrozenTableView::setFrozen(bool firstRow, bool firstColumn)
{
    m_freezeRow = firstRow;
    m_freezeCol = firstColumn;
    configureOverlays();
}

void FrozenTableView::syncSizes()
{
    if (!model())
        return;
    for (QTableView *v : {m_rowView, m_colView, m_cornerView}) {
        // The defaults go first; the loops below then set just the sizes that differ from them.
        v->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
        v->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        v->setShowGrid(showGrid());
        v->setFont(font());
    }
    // Only the frozen row and column need their own sizes beyond the defaults.
    for (int c = 0; c < model()->columnCount(); ++c) {
        const int w = columnWidth(c);
        if (w != horizontalHeader()->defaultSectionSize())
            for (QTableView *v : {m_rowView, m_colView, m_cornerView})
                v->setColumnWidth(c, w);
    }
    const int h0 = rowHeight(0);
    for (QTableView *v : {m_rowView, m_colView, m_cornerView})
        v->setRowHeight(0, h0);
    // Row heights beyond the first matter to the column overlay alone, so this walk over the rows
    // is skipped while the column is not frozen.
    for (int r = 1; r < model()->rowCount() && m_freezeCol; ++r) {
        const int h = rowHeight(r);
        if (h != verticalHeader()->defaultSectionSize())
            m_colView->setRowHeight(r, h);
    }
    layoutOverlays();
}

void FrozenTableView::configureOverlays()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int rows = m->rowCount(), cols = m->columnCount();
    // Freezing needs something left to scroll: a sheet of one row or one column gets no overlay
    // for it.
    const bool row = m_freezeRow && rows > 1;
    const bool col = m_freezeCol && cols > 1;
    // Row overlay: only row 1 visible, the vertical head shows "1", the column heads are the
    // main view's.
    m_rowView->setVisible(row);
    m_rowView->horizontalHeader()->hide();
    // With 100 rows and 26 columns, both frozen, the row overlay hides 99 rows, the column overlay
    // 25 columns, and the corner both.
    for (int r = 1; r < rows && row; ++r)
        m_rowView->setRowHidden(r, true);
    // Column overlay: only column A, with its head; the row heads are the main view's.
    m_colView->setVisible(col);
    m_colView->verticalHeader()->hide();
    for (int c = 1; c < cols && col; ++c)
        m_colView->setColumnHidden(c, true);
    // Corner: cell A1 with both of its heads hidden, above the two others.
    m_cornerView->setVisible(row && col);
    m_cornerView->horizontalHeader()->hide();
    m_cornerView->verticalHeader()->hide();
    for (int r = 1; r < rows && row && col; ++r)
        m_cornerView->setRowHidden(r, true);
    for (int c = 1; c < cols && row && col; ++c)
        m_cornerView->setColumnHidden(c, true);
    // The corner has to lie on top, or the row or column overlay would show scrolled cells where
    // the two cross.
    m_cornerView->raise();
    syncSizes();
}

void FrozenTableView::layoutOverlays()
{
    // With a frame of 1, row heads 30 wide, column heads 20 high and a first cell of 64 by 17, the
    // row overlay starts at (1, 21), the column overlay at (31, 1) and the corner at (31, 21). The
    // first two include a head of their own that lies over the main view's.
    const int fw = frameWidth();
    const int vh = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    const int hh = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    const int w0 = columnWidth(0), h0 = rowHeight(0);
    if (m_rowView->isVisible()) {
        m_rowView->verticalHeader()->setFixedWidth(vh);
        m_rowView->verticalHeader()->setVisible(vh > 0);
        m_rowView->setGeometry(fw, fw + hh, vh + viewport()->width(), h0);
        m_rowView->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    }
    if (m_colView->isVisible()) {
        m_colView->horizontalHeader()->setFixedHeight(hh);
        m_colView->horizontalHeader()->setVisible(hh > 0);
        m_colView->setGeometry(fw + vh, fw, w0, hh + viewport()->height());
        m_colView->verticalScrollBar()->setValue(verticalScrollBar()->value());
    }
    if (m_cornerView->isVisible())
        m_cornerView->setGeometry(fw + vh, fw + hh, w0, h0);
}

void FrozenTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutOverlays();
}

void FrozenTableView::updateGeometries()
{
    // The base sets the room for the heads here, so the overlays are placed after it.
    QTableView::updateGeometries();
    layoutOverlays();
}

QModelIndex FrozenTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A cell that would slide under a frozen edge scrolls out from under it.
    if (m_freezeCol && action == MoveLeft && current.column() > 0
        && visualRect(current).left() < columnWidth(0))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(current).left() - columnWidth(0));
    // With a frozen row 17 high and the new cell's top at 5, the bar moves by 5 - 17 = -12, which
    // puts the cell right below the frozen row. The column case above works the same way.
    if (m_freezeRow && action == MoveUp && current.row() > 0 && visualRect(current).top() < rowHeight(0))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(current).top() - rowHeight(0));
    return current;
}

void FrozenTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The frozen row or column itself is always in view: only scroll along the other axis.
    if ((m_freezeCol && index.column() == 0) || (m_freezeRow && index.row() == 0)) {
        const QModelIndex m = model()->index(m_freezeRow && index.row() == 0 ? 0 : index.row(),
                                             m_freezeCol && index.column() == 0 ? 0 : index.column());
        QTableView::scrollTo(m, hint);
        return;
    }
    QTableView::scrollTo(index, hint);
}

} // namespace wb
