/*
 * Paints table cells so that long left-aligned text runs on over empty neighbours to the right,
 * and marks cells whose model data has the stale flag. Painting a cell first decides whether its
 * text fits; if so, the standard delegate does all the work. Otherwise the free width is measured
 * through the model and the view's column widths, the cell is drawn without text, and the text is
 * laid on top. The corner mark comes last, so that it covers whatever was painted below it.
 */
#include "platform/workbook/view/CellDelegate.h"

#include "platform/workbook/view/SheetModel.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace wb {

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintCell(painter, option, index);
    if (index.data(SheetModel::StaleRole).toBool()) {
        // A small corner mark, as for a note: the value shown is the file's.
        const QRect r = option.rect;
        // Low rows get a smaller mark: a height of 8 gives a side of 4.
        const int side = std::min(6, r.height() / 2);
        const QPoint corner[] = {r.topRight(), r.topRight() - QPoint(side, 0), r.topRight() + QPoint(0, side)};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xD9, 0x82, 0x1E));
        painter->drawPolygon(corner, 3);
        painter->restore();
    }
}

void CellDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto *view = qobject_cast<const QTableView *>(parent());
    const bool leftAligned = !(opt.displayAlignment & (Qt::AlignRight | Qt::AlignHCenter));
    // The 6 pixels are the two side margins of 3 that textRect leaves below; the two must change
    // together.
    const int textWidth = opt.fontMetrics.horizontalAdvance(opt.text) + 6;
    // Right-aligned and centred text does not run over, and without a table view as parent the
    // column widths are unknown.
    if (!view || opt.text.isEmpty() || !leftAligned || textWidth <= opt.rect.width()) {
        // The untouched option is passed on, because the base class fills in its own copy.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // How far the text may run: over empty neighbours, at most a screenful.
    int right = opt.rect.right();
    const QAbstractItemModel *m = index.model();
    // Stops as soon as the text fits: a cell 50 wide with text needing 170 takes in two free
    // neighbours of 64. The limit of 64 columns bounds the model queries made for each paint.
    for (int c = index.column() + 1; c < m->columnCount() && right - opt.rect.left() < textWidth && c < index.column() + 64; ++c) {
        // Hidden columns are skipped before their content is read, so text in them does not stop
        // the run.
        if (view->isColumnHidden(c))
            continue;
        if (!m->index(index.row(), c).data(Qt::DisplayRole).toString().isEmpty())
            break;
        right += view->columnWidth(c);
    }
    // The cell itself (background, selection, focus) without its text, then the text.
    const QString text = opt.text;
    // With the text cleared, the style draws only the rest of the cell; the copy above must be
    // taken first.
    opt.text.clear();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QRect textRect = opt.rect;
    textRect.setRight(right);
    textRect.adjust(3, 0, -3, 0);
    const QColor normal = index.data(Qt::ForegroundRole).canConvert<QColor>() ? index.data(Qt::ForegroundRole).value<QColor>()
                                                                              : opt.palette.color(QPalette::Text);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(opt.font);
    // Inside the cell in the cell's own colours; beyond it as text on the plain grid.
    painter->setClipRect(opt.rect);
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : normal);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    // QRect::right() is the last pixel inside the rectangle, so the overflow begins one further
    // and is right - opt.rect.right() wide.
    painter->setClipRect(QRect(opt.rect.right() + 1, opt.rect.top(), right - opt.rect.right(), opt.rect.height()));
    painter->setPen(normal);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter->restore();
}

} // namespace wb
