/*
 * Carries cell contents between the sheet, the undo stack and the clipboard. A cell is saved as
 * its formula with the cached result, or as its bare value, and CellEditCommand writes such states
 * back before it recalculates the workbook. Copying puts two forms of a range on the clipboard,
 * the shown text and a binary stream of inputs; pasting prefers the stream and falls back to the
 * text. Writer and reader of the stream must agree on its order: origin row and column, row and
 * column count, then the inputs row by row.
 */
#include "platform/workbook/view/CellEdits.h"

#include "platform/workbook/core/InputParse.h"
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Workbook.h"

#include <QBuffer>
#include <QDataStream>
#include <QMimeData>
#include <QRegularExpression>

namespace wb {

namespace {

const QString kCellsMime = QStringLiteral("application/x-tessaro-cells");

// Bounds what a paste may write: a clipboard from elsewhere can hold anything.
constexpr int MaxPastedCells = 200000;

// What typing gives the cell back: its formula, or its value in a form setInput reads again.
QString inputOf(const Sheet &sheet, int row, int col)
{
    // Asked first, because the value of such a cell is just its result: returning that would turn
    // the formula into a constant on paste.
    if (sheet.hasFormula(row, col))
        return sheet.formula(row, col);
    const Value v = sheet.value(row, col);
    switch (v.type()) {
    case Value::Type::Empty: return {};
    // Seventeen significant digits bring a double back exactly: 0.1 becomes 0.10000000000000001.
    case Value::Type::Number: return QString::number(v.number(), 'g', 17);
    case Value::Type::Boolean: return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorText(v.error());
    case Value::Type::Text:
        // A text that would read as something else keeps its apostrophe.
        return parseInput(v.text()) == v ? v.text() : QStringLiteral("'") + v.text();
    }
    return {};
}

} // namespace

CellState cellState(const Sheet &sheet, int row, int col)
{
    return CellState{row, col, sheet.formula(row, col), sheet.value(row, col)};
}

void restoreCell(Sheet &sheet, const CellState &state)
{
    if (!state.formula.isEmpty())
        sheet.setFormulaWithResult(state.row, state.col, state.formula, state.value);
    else
        sheet.setValue(state.row, state.col, state.value);
}

CellEditCommand::CellEditCommand(Workbook &book, int sheetIndex, std::vector<CellState> before,
                                 std::vector<CellState> after, Shown shown)
    : m_book(book), m_sheet(sheetIndex), m_before(std::move(before)), m_after(std::move(after)), m_shown(std::move(shown))
{
}

void CellEditCommand::undo()
{
    apply(m_before);
}

void CellEditCommand::redo()
{
    // QUndoStack::push() calls redo() at once, when the cells already hold their new content.
    // Later calls come after an undo and write m_after.
    if (m_done) {
        m_done = false; // pushed after the edit was made
        return;
    }
    apply(m_after);
}

void CellEditCommand::apply(const std::vector<CellState> &states)
{
    Sheet *sheet = m_book.sheet(m_sheet);
    // The first state names the cell to show below, so an empty list stops here, as does an index
    // without a sheet.
    if (!sheet || states.empty())
        return;
    for (const CellState &s : states)
        restoreCell(*sheet, s);
    // Runs once, after the last cell is back, so that no formula is computed from a mix of old and
    // new inputs.
    m_book.recalc();
    if (m_shown)
        m_shown(m_sheet, states.front().row, states.front().col);
}

QMimeData *cellBlockMime(const Sheet &sheet, const CellRange &range)
{
    QString text;
    QByteArray own;
    QDataStream out(&own, QIODevice::WriteOnly);
    // For the range B2:C4 these four numbers are 2, 2, 3, 2.
    out << qint32(range.row1) << qint32(range.col1) << qint32(range.row2 - range.row1 + 1)
        << qint32(range.col2 - range.col1 + 1);
    for (int r = range.row1; r <= range.row2; ++r) {
        for (int c = range.col1; c <= range.col2; ++c) {
            QString shown = cellFormattedText(sheet, r, c);
            // A tab or line break inside a cell would split it in the text form.
            shown.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            shown.remove(QLatin1Char('\r'));
            text += shown;
            text += c < range.col2 ? QLatin1Char('\t') : QLatin1Char('\n');
            out << inputOf(sheet, r, c);
        }
    }
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(kCellsMime, own);
    return mime;
}

CellBlock cellBlockFrom(const QMimeData *mime)
{
    CellBlock block;
    if (!mime)
        return block;
    if (mime->hasFormat(kCellsMime)) {
        QDataStream in(mime->data(kCellsMime));
        qint32 row = 0, col = 0, rows = 0, cols = 0;
        in >> row >> col >> rows >> cols;
        // The counts come from outside, so the product is taken in 64 bits: 100000 rows by 100000
        // columns would overflow an int and could slip under the bound.
        if (in.status() == QDataStream::Ok && rows > 0 && cols > 0 && qint64(rows) * cols <= MaxPastedCells) {
            block.originRow = row;
            block.originCol = col;
            block.ownInputs = true;
            block.inputs.assign(rows, std::vector<QString>(cols));
            for (auto &line : block.inputs)
                for (QString &field : line)
                    in >> field;
            if (in.status() == QDataStream::Ok)
                return block;
        }
        // Drops a half-read block, so that the text form starts from an empty one with ownInputs
        // false.
        block = CellBlock{};
    }
    if (!mime->hasText())
        return block;
    QString text = mime->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The last line break ends a row rather than starting another: "a\tb\n" is one row of two
    // fields.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    qint64 cells = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        std::vector<QString> fields;
        for (const QString &field : line.split(QLatin1Char('\t')))
            fields.push_back(pastedInput(field));
        cells += qint64(fields.size());
        // The row that passes the bound is left out whole; the rows before it are kept.
        if (cells > MaxPastedCells)
            break;
        block.inputs.push_back(std::move(fields));
    }
    return block;
}

QString pastedInput(const QString &field)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('=')))
        return t;
    // An amount as spreadsheets show it: a currency sign before or after, negatives in
    // parentheses or with a minus sign.
    static const QRegularExpression amount(
        QStringLiteral("^(\\()?\\s*(-)?\\s*\\$?\\s*([0-9][0-9,]*(?:\\.[0-9]*)?|\\.[0-9]+)\\s*\\$?\\s*(\\))?$"));
    const QRegularExpressionMatch m = amount.match(t);
    const bool parentheses = m.hasCaptured(1) && m.hasCaptured(4);
    // "(1,250.00 $)" captures both parentheses and "1,250.00", so it gives -1250. A plain "1,250"
    // has neither a dollar sign nor parentheses and is returned as it stands, and so is "(5",
    // whose parenthesis is not closed.
    if (m.hasMatch() && m.hasCaptured(1) == m.hasCaptured(4) && (parentheses || t.contains(QLatin1Char('$'))))
        if (const auto number = parseNumber(m.captured(3)))
            return QString::number(parentheses != m.hasCaptured(2) ? -*number : *number, 'g', 17);
    return t;
}

} // namespace wb
