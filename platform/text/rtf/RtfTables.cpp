// Tables of the RTF reader: row definitions, cells, nesting and merges.
#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/rtf/RtfImporter.h"
#include "platform/text/rtf/RtfUnits.h"

#include <QTextCursor>
#include <QTextTable>

namespace rtf::detail {

void Importer::tableFlag(Kw id)
{
    switch (id) {
    case Kw::Intbl:
        flushBytes();
        flushText();
        st().para.intbl = true;
        break;
    case Kw::Cell:
        endCell(false);
        break;
    case Kw::NestCell:
        endCell(true);
        break;
    case Kw::Row:
        endRow(false);
        break;
    case Kw::NestRow:
        endRow(true);
        break;
    case Kw::Trowd:
        rowDef().reset();
        break;
    case Kw::Clmgf: rowDef().pendingH = 1; break;
    case Kw::Clmrg: rowDef().pendingH = 2; break;
    case Kw::Clvmgf: rowDef().pendingV = 1; break;
    case Kw::Clvmrg: rowDef().pendingV = 2; break;
    case Kw::Clbrdrt: case Kw::Clbrdrb: case Kw::Clbrdrl: case Kw::Clbrdrr:
        borderTarget_ = 1;
        break;
    case Kw::Trbrdrt: case Kw::Trbrdrb: case Kw::Trbrdrl: case Kw::Trbrdrr:
    case Kw::Trbrdrh: case Kw::Trbrdrv:
        borderTarget_ = 2;
        break;
    case Kw::Brdrs: case Kw::Brdrth: case Kw::Brdrdb:
        if (borderTarget_ == 1) rowDef().pendingBorder = true;
        else if (borderTarget_ == 2) rowDef().border = true;
        break;
    case Kw::Brdrnone:
        borderTarget_ = 0;
        break;
    default: break;
    }
}

void Importer::tableValue(Kw id, int v)
{
    switch (id) {
    case Kw::Itap:
        flushBytes();
        flushText();
        st().para.itap = std::clamp(v, 0, 32);
        if (v == 0) st().para.intbl = false;
        break;
    case Kw::Cellx: {
        RowDef &d = rowDef();
        if (d.cells.size() < 1000)
            d.cells.push_back(CellDef{clampLength(v), d.pendingBorder, d.pendingH, d.pendingV});
        if (d.pendingBorder) d.border = true;
        d.pendingBorder = false;
        d.pendingH = d.pendingV = 0;
        borderTarget_ = 0;
        break;
    }
    case Kw::Trgaph: rowDef().gaph = std::max(0, v); break;
    case Kw::Trleft: rowDef().left = clampLength(v); break;
    default: break;
    }
}

RowDef &Importer::rowDef()
{
    const int level = inNestProps() ? std::max(2, st().para.itap) : 1;
    if (static_cast<int>(rowDefs_.size()) <= level)
        rowDefs_.resize(level + 1);
    return rowDefs_[level];
}

QTextTableFormat Importer::tableFormat(const RowDef &d) const
{
    QTextTableFormat f;
    f.setBorder(d.border ? 1 : 0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Collapsed borders lay out several times slower, even with no border to draw.
    f.setBorderCollapse(d.border);
    f.setCellSpacing(0);
    f.setCellPadding(twipsToUnits(d.gaph));
    f.setAlignment(Qt::AlignLeft);
    return f;
}

void Importer::setColumnWidths(TableCtx &t, const RowDef &d)
{
    if (t.widthsSet || d.cells.empty())
        return;
    QList<QTextLength> widths;
    int left = d.left;
    for (const CellDef &c : d.cells) {
        widths.append(QTextLength(QTextLength::FixedLength, twipsToUnits(std::max(1, c.right - left))));
        left = c.right;
    }
    if (widths.size() != t.table->columns())
        return;
    QTextTableFormat f = t.table->format();
    f.setColumnWidthConstraints(widths);
    t.table->setFormat(f);
    t.widthsSet = true;
}

void Importer::openTable()
{
    flushText();
    const int level = static_cast<int>(tables_.size()) + 1;
    if (static_cast<int>(rowDefs_.size()) <= level)
        rowDefs_.resize(level + 1);
    const RowDef &d = rowDefs_[level];
    const int cols = std::max<int>(1, static_cast<int>(d.cells.size()));
    TableCtx t;
    t.table = cur_.insertTable(1, cols, tableFormat(d));
    appliedValid_ = false;
    t.placedRow = 0;
    t.placedCol = 0;
    tables_.push_back(t);
    setColumnWidths(tables_.back(), d);
    blockIsNew_ = true;
}

void Importer::ensureCell(TableCtx &t)
{
    if (t.needRow && static_cast<long long>(t.row + 2) * t.table->columns() > kMaxTableCells) {
        // A few bytes of RTF can add a row as wide as the widest before it; past the cap
        // the rows go on in a new table, so a small file cannot make a huge one.
        closeTable();
        openTable();
        return;
    }
    if (t.needRow) {
        t.needRow = false;
        // Qt rebuilds a table's cell grid after each change of its shape, so rows come in
        // growing batches; closeTable removes the ones left over.
        if (t.row + 1 >= t.table->rows())
            t.table->appendRows(std::clamp(t.table->rows(), 1, std::max(1, 4096 / t.table->columns())));
        ++t.row;
        t.col = 0;
    }
    if (t.col >= t.table->columns()) {
        if (t.table->columns() >= 1000) {
            t.col = t.table->columns() - 1;
        } else {
            t.table->appendColumns(t.col - t.table->columns() + 1);
        }
    }
    if (t.placedRow != t.row || t.placedCol != t.col) {
        cur_.setPosition(t.table->cellAt(t.row, t.col).firstPosition());
        appliedValid_ = false;
        t.placedRow = t.row;
        t.placedCol = t.col;
        blockIsNew_ = true;
    }
}

// Callers flush pending 8-bit bytes before: decoding them may itself move the cursor.
void Importer::closeTable()
{
    flushText();
    TableCtx &ctx = tables_.back();
    for (int c = 0; c < static_cast<int>(ctx.vstart.size()); ++c)
        endVerticalMerge(ctx, c, ctx.row);
    if (ctx.table->rows() > ctx.row + 1)
        ctx.table->removeRows(ctx.row + 1, ctx.table->rows() - ctx.row - 1);
    QTextTable *t = ctx.table;
    if (ctx.figuresAfterFirst)
        textcore::letFirstColumnGiveWay(t);
    tables_.pop_back();
    cur_.setPosition(t->lastPosition() + 1);
    appliedValid_ = false;
    blockIsNew_ = true;
}

void Importer::endCell(bool nested)
{
    State &s = st();
    if (!s.para.intbl) {
        s.para.intbl = true; // a \cell outside \intbl still ends a cell
        if (nested && s.para.itap < 2) s.para.itap = 2;
    }
    flushBytes();
    // "text\par\cell" (as some writers put it) ends the cell without an empty paragraph.
    pendingPar_ = false;
    // An empty cell beyond the row's columns (some writers add one) adds no column.
    const std::size_t want = static_cast<std::size_t>(wantedLevel());
    if (want > 0 && tables_.size() == want) {
        TableCtx &t = tables_.back();
        if (!t.needRow && t.col >= t.table->columns() && (t.placedRow != t.row || t.placedCol != t.col)) {
            ++t.col;
            return;
        }
    }
    ensurePosition();
    finishParagraph(true);
    tables_.back().col++;
}

void Importer::endRow(bool nested)
{
    flushBytes();
    flushText();
    pendingPar_ = false;
    const std::size_t level = nested ? static_cast<std::size_t>(std::max(2, st().para.itap)) : 1;
    if (tables_.size() < level)
        return; // a row mark with no cell before it
    while (tables_.size() > level)
        closeTable();
    TableCtx &t = tables_.back();
    if (static_cast<int>(rowDefs_.size()) > static_cast<int>(level)) {
        setColumnWidths(t, rowDefs_[level]);
        applyMerges(t, rowDefs_[level]);
    }
    t.needRow = true;
    t.col = 0;
}

// Horizontal merges at once; vertical ones when their run of rows ends.
void Importer::applyMerges(TableCtx &t, const RowDef &d)
{
    const int cols = std::min<int>(t.table->columns(), static_cast<int>(d.cells.size()));
    if (static_cast<int>(t.vstart.size()) < cols)
        t.vstart.resize(cols, -1);
    for (int c = 0; c < cols; ++c) {
        const CellDef &cell = d.cells[c];
        if (cell.hmerge == 1) {
            int span = 1;
            while (c + span < cols && d.cells[c + span].hmerge == 2)
                ++span;
            if (span > 1)
                t.table->mergeCells(t.row, c, 1, span);
        }
        if (cell.vmerge != 2)
            endVerticalMerge(t, c, t.row - 1);
        if (cell.vmerge == 1)
            t.vstart[c] = t.row;
    }
}

void Importer::endVerticalMerge(TableCtx &t, int col, int lastRow)
{
    if (col >= static_cast<int>(t.vstart.size()) || t.vstart[col] < 0)
        return;
    const int first = t.vstart[col];
    t.vstart[col] = -1;
    if (lastRow > first)
        t.table->mergeCells(first, col, lastRow - first + 1, 1);
}

} // namespace rtf::detail
