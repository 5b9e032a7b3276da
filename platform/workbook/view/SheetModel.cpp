/*
 * Presents one sheet to the grid's views and takes their typing back. It keeps no copy of the
 * cells: data() asks the sheet at each call, so whoever changes cells from outside must call
 * refreshAll() to have them redrawn. Model indexes count from 0 and the sheet from 1, and the
 * shift is made on entry to data() and setData(). Typed text goes to the handler set with
 * setTyping(), or without one straight into the sheet.
 */
#include "platform/workbook/view/SheetModel.h"

#include "platform/workbook/core/GeneralFormat.h"
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Workbook.h"

#include <QFont>

namespace wb {

SheetModel::SheetModel(QObject *parent) : QAbstractTableModel(parent) {}

// The sheet is borrowed, not owned: give the model another sheet or null before destroying it.
// Null leaves a grid of 0 by 0. The reset makes attached views drop their indexes and selection.
void SheetModel::setSheet(Sheet *sheet, int rows, int cols)
{
    beginResetModel();
    m_sheet = sheet;
    m_rows = sheet ? rows : 0;
    m_cols = sheet ? cols : 0;
    endResetModel();
}

void SheetModel::setExtent(int rows, int cols)
{
    if (!m_sheet || (rows == m_rows && cols == m_cols))
        return;
    // Rows are inserted or removed at the end rather than by a reset, so the current cell and
    // selection survive growth. Both ends of the announced range are inclusive: from 100 to 150
    // rows it is 100 to 149.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
}

void SheetModel::setShowFormulas(bool on)
{
    m_showFormulas = on;
    refreshAll();
}

void SheetModel::setReadOnly(bool on)
{
    m_readOnly = on;
    refreshAll();
}

void SheetModel::refreshAll()
{
    // An empty grid has no corner cells to name in the signal.
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!m_sheet || !index.isValid())
        return {};
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole: {
        if (m_showFormulas && m_sheet->hasFormula(r, c))
            return m_sheet->formula(r, c);
        return cellFormattedText(*m_sheet, r, c);
    }
    case Qt::EditRole: {
        // The formula, not its result, so that opening and closing an editor gives back what was
        // typed.
        if (m_sheet->hasFormula(r, c))
            return m_sheet->formula(r, c);
        return cellText(*m_sheet, r, c);
    }
    case Qt::FontRole: {
        if (!m_sheet->isUsed(r, c))
            return {};
        const CellStyle &s = m_sheet->style(r, c);
        QFont f(s.fontName);
        f.setPointSizeF(s.fontSize > 0 ? s.fontSize : 10);
        f.setBold(s.bold);
        return f;
    }
    case Qt::ForegroundRole: {
        if (!m_sheet->isUsed(r, c))
            return {};
        QColor color;
        // Called for the colour alone; the text is thrown away. An invalid colour means the format
        // sets none, and the view uses its own.
        cellFormattedText(*m_sheet, r, c, &color);
        if (color.isValid())
            return color;
        return {};
    }
    case Qt::TextAlignmentRole: {
        const Value v = m_sheet->value(r, c);
        // Tested before the value's type: a shown formula is text and goes left even when its
        // result is a number.
        if (m_showFormulas && m_sheet->hasFormula(r, c))
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (v.isNumber())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (v.isBoolean() || v.isError())
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ToolTipRole:
        if (m_sheet->isStale(r, c))
            return tr("This value is the one the file held: the formula is not calculated here, and what it "
                      "reads has changed since.");
        return {};
    case StaleRole: return m_sheet->isStale(r, c);
    default:
        return {};
    }
}

bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_sheet || !index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    const int r = index.row() + 1, c = index.column() + 1;
    const QString typed = value.toString();
    // Leaving a cell without change must not turn its formula or text into something else.
    const QString before = data(index, Qt::EditRole).toString();
    // Returning here also keeps an unchanged cell from adding an undo step through the handler.
    if (typed == before)
        return false;
    // The handler has to store the text, recalculate and refresh by itself: on this path the model
    // does none of it and does not emit edited().
    if (m_typing) {
        m_typing(r, c, typed);
        return true;
    }
    m_sheet->setInput(r, c, typed);
    m_sheet->workbook().recalc();
    refreshAll(); // dependents anywhere on the sheet may have changed
    emit edited(r, c);
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without this flag the views open no editor; setData() refuses writes as well, for callers
    // that do not ask for the flags.
    if (!m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return columnName(section + 1);
    return QString::number(section + 1);
}

} // namespace wb
