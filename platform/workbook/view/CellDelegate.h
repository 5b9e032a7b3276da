#pragma once
// Paints grid cells as a spreadsheet shows them: a left-aligned text longer than its cell runs
// on over the empty cells to its right instead of being cut at the cell's edge; a formula shown
// with its file's value after its inputs changed has a mark in its top right corner.
#include <QStyledItemDelegate>

namespace wb {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace wb
