/*
 * Writes the plan's financial tables as HTML lines into a scratch file, taking texts from a sheet
 * through a cell(row, column) callable. Each public function writes the table start, its rows in
 * display order, then the shared table end. Row numbers are mostly fixed in the code, so a change
 * to the sheet's layout has to be matched here; the two list functions take theirs from the
 * caller. Helpers keep no state between calls, and the order of the calls is the order of the rows
 * in the output.
 */
#include "compile/PlanTables.h"

#include "writers/HtmlLines.h"
#include "writers/ScratchFile.h"

namespace compile::tables {

namespace html = writers::html;
using writers::ScratchFile;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString Q = QStringLiteral("\"");

// Needed wherever sheet text is joined into hand-built markup or handed to cellLine. The fixed
// headings of forecastBalance bypass it because their tags must survive.
QString esc(const QString &text) { return html::escapeCellText(text); }

void end(ScratchFile &file) { file.lines(html::kTableEnd); }

// ---- 2.5

QString balanceOpen(const QString &width)
{
    // The font tag is deliberately left without its closing bracket, so whatever is appended must
    // start with ">". For "60%" the result is <td valign="Top" width="60%"><font face="Arial" and
    // the tail completes it.
    return QStringLiteral("<td valign=") + Q + QStringLiteral("Top") + Q + QStringLiteral(" width=") + Q + width + Q
           + QStringLiteral("><font face=") + Q + QStringLiteral("Arial") + Q;
}

// Tail for a cell with no value: it closes the open font tag first, then puts a non-breaking space
// in the cell so that it is not empty.
const QString kEmptyTail = QStringLiteral("></font>&nbsp;</td>");

// Writes one row of three cells at 60, 20 and 20 percent. The tails are raw markup: each must
// begin with ">" and close its own cell, and any sheet text in them must already be escaped.
void balanceRow(ScratchFile &file, const QString &opening, const QString &tail60, const QString &tail20a,
                const QString &tail20b)
{
    file.line(opening);
    file.line(balanceOpen(QStringLiteral("60%")) + tail60);
    file.line(balanceOpen(QStringLiteral("20%")) + tail20a);
    file.line(balanceOpen(QStringLiteral("20%")) + tail20b);
    file.line(html::kRowClose);
}

// Rows first to last inclusive, with the label from column 1 and the amount from column 2. The
// third cell stays empty because that column is kept for the figure that closes the block.
void balanceItems(ScratchFile &file, const Cell &cell, int first, int last)
{
    for (int r = first; r <= last; ++r)
        balanceRow(file, html::kRowRight, QStringLiteral(">") + esc(cell(r, 1)) + QStringLiteral("</font></td>"),
                   QStringLiteral(">") + esc(cell(r, 2)) + QStringLiteral("</font></p></td>"), kEmptyTail);
}

// ---- 7.2, 7.3, 7.7: rows of cells closed by the row end

void row(ScratchFile &file, const QString &opening, const std::initializer_list<QString> &cells)
{
    // Each string must be a complete cell, since nothing is added between the opening and the row
    // end. Widths are the caller's concern and should add up to 100 percent.
    file.line(opening);
    for (const QString &c : cells)
        file.line(c);
    file.lines(html::kRowEnd);
}

} // namespace

// The heading comes from row head and the body from first to last inclusive; when first is greater
// than last, only the heading row is written.
void threeColumnList(ScratchFile &file, const Cell &cell, int head, int first, int last)
{
    file.line(html::kTableStart);
    file.line(html::kRowCenter);
    for (int c = 1; c <= 3; ++c) {
        // The third column takes 34 so that 33 + 33 + 34 makes 100. In the pattern, %1 is replaced
        // and the last % stays, giving width=33%. The cell text is added after arg has run, so a
        // "%1" typed in the sheet is not substituted.
        file.line(QStringLiteral("<td width=%1%><strong>").arg(c == 3 ? 34 : 33) + esc(cell(head, c))
                  + QStringLiteral("</strong>"));
        file.line(html::kCellEnd);
    }
    file.line(html::kRowClose);
    for (int r = first; r <= last; ++r) {
        file.line(html::kRowLeft);
        for (int c = 1; c <= 3; ++c)
            file.line(html::plainCell(c == 3 ? QStringLiteral("34%") : QStringLiteral("33%"), cell(r, c)));
        file.line(html::kRowClose);
    }
    end(file);
}

// Sheet rows 2 to 11 are the assets and 16 to 21 the liabilities. Rows 12 and 22 give only their
// column 3, shown in the last cell below each block; rows 13 to 15 are not read, as the spacer and
// the second heading are written here.
void personalBalance(ScratchFile &file, const Cell &cell)
{
    const QString plainRow = QStringLiteral("<tr>");
    file.line(html::kTableStart);
    balanceRow(file, plainRow, QStringLiteral("><strong>Assets</strong></font></td>"), kEmptyTail, kEmptyTail);
    balanceItems(file, cell, 2, 11);
    balanceRow(file, html::kRowRight, QStringLiteral(">  </font></p></td>"), kEmptyTail,
               QStringLiteral(">") + esc(cell(12, 3)) + QStringLiteral("</font></td>"));
    balanceRow(file, plainRow, QStringLiteral("> </font></td>"), kEmptyTail, kEmptyTail);
    balanceRow(file, plainRow, QStringLiteral("><strong>Liabilities</strong></font></td>"), kEmptyTail, kEmptyTail);
    balanceItems(file, cell, 16, 21);
    balanceRow(file, html::kRowRight, QStringLiteral("> </font></p></td>"), kEmptyTail,
               QStringLiteral(">") + esc(cell(22, 3)) + QStringLiteral("</font></td>"));
    end(file);
}

void obligations(ScratchFile &file, const Cell &cell)
{
    const QString w = QStringLiteral("50%");
    file.line(html::kTableStart);
    for (int r = 2; r <= 3; ++r) {
        file.line(html::kRowRight);
        file.line(html::leftPlainCell(w, cell(r, 1)));
        file.line(html::plainCell(w, cell(r, 2)));
        file.line(html::kRowClose);
    }
    // The closing figure sits in column 3 of sheet row 4, but this table has two columns, so it
    // goes into the second cell beside a fixed label.
    file.line(html::kRowRight);
    file.line(html::cellLine(w, QString(), QStringLiteral(" Total "), QString(), true));
    file.line(html::plainCell(w, cell(4, 3)));
    file.line(html::kRowClose);
    end(file);
}

// Same layout as fourColumnList with its rows fixed: headings from sheet row 6, entries from rows
// 7 to 11. Empty entries still produce a row.
void creditRecord(ScratchFile &file, const Cell &cell)
{
    const QString w = QStringLiteral("25%");
    file.line(html::kTableStart);
    file.line(html::kRowCenter);
    for (int c = 1; c <= 4; ++c)
        file.line(html::boldCell(w, cell(6, c)));
    file.lines(html::kRowEnd);
    for (int r = 7; r <= 11; ++r) {
        file.line(html::kRowLeft);
        for (int c = 1; c <= 4; ++c)
            file.line(html::plainCell(w, cell(r, c)));
        file.line(html::kRowClose);
    }
    end(file);
}

// Four equal columns of 25 percent. The caller picks the heading row and the inclusive body range;
// an empty range leaves a table with headings alone.
void fourColumnList(ScratchFile &file, const Cell &cell, int head, int first, int last)
{
    const QString w = QStringLiteral("25%");
    file.line(html::kTableStart);
    file.line(html::kRowCenter);
    for (int c = 1; c <= 4; ++c)
        file.line(html::boldCell(w, cell(head, c)));
    file.lines(html::kRowEnd);
    for (int r = first; r <= last; ++r) {
        file.line(html::kRowLeft);
        for (int c = 1; c <= 4; ++c)
            file.line(html::plainCell(w, cell(r, c)));
        file.line(html::kRowClose);
    }
    end(file);
}

void incomeStatement(ScratchFile &file, const Cell &cell)
{
    const QString w60 = QStringLiteral("60%"), w20 = QStringLiteral("20%"), w50 = QStringLiteral("50%"),
                  w25 = QStringLiteral("25%");
    // A pattern fixes a row's alignment, its bold cells and its widths. Heads and Main use
    // 60/20/20, the others 50/25/25, so both sets add up to 100.
    enum Pattern { Heads, Main, Item, LeftItem, Block, Total };
    auto write = [&](Pattern p, int r) {
        const QString a = cell(r, 1), b = cell(r, 2), c = cell(r, 3);
        switch (p) {
        case Heads: row(file, html::kRowCenter, {html::boldCell(w60, a), html::boldCell(w20, b), html::boldCell(w20, c)}); break;
        case Main: row(file, html::kRowRight, {html::leftBoldCell(w60, a), html::plainCell(w20, b), html::plainCell(w20, c)}); break;
        case Item: row(file, html::kRowRight, {html::plainCell(w50, a), html::plainCell(w25, b), html::plainCell(w25, c)}); break;
        case LeftItem: row(file, html::kRowRight, {html::leftPlainCell(w50, a), html::plainCell(w25, b), html::plainCell(w25, c)}); break;
        case Block: row(file, html::kRowLeft, {html::boldCell(w50, a), html::boldCell(w25, b), html::boldCell(w25, c)}); break;
        case Total: row(file, html::kRowRight, {html::leftBoldCell(w50, a), html::plainCell(w25, b), html::plainCell(w25, c)}); break;
        }
    };
    struct Rows {
        Pattern pattern;
        int first, last;
    };
    // Inclusive sheet ranges, written in this order. Rows 32 and 39 belong to no range and are
    // left out of the table. When the sheet gains or loses a row, every later range has to shift
    // with it.
    const Rows rows[] = {{Heads, 3, 3},   {Main, 4, 5},  {Item, 6, 8},   {LeftItem, 9, 10},
                         {Block, 11, 11}, {Item, 12, 26}, {Block, 27, 27}, {Item, 28, 31},
                         {Block, 33, 33}, {Item, 34, 38}, {Total, 40, 43}};
    file.line(html::kTableStart);
    for (const Rows &r : rows)
        for (int sheetRow = r.first; sheetRow <= r.last; ++sheetRow)
            write(r.pattern, sheetRow);
    end(file);
}

void forecastBalance(ScratchFile &file, const Cell &cell)
{
    const QString w60 = QStringLiteral("60%"), w20 = QStringLiteral("20%"), w50 = QStringLiteral("50%"),
                  w25 = QStringLiteral("25%"), u = QStringLiteral("<u>"), uEnd = QStringLiteral("</u>");
    // Ordinary lines: columns 1 to 3 of each sheet row, from first to last inclusive.
    auto items = [&](int first, int last) {
        for (int r = first; r <= last; ++r)
            row(file, html::kRowRight,
                {html::plainCell(w50, cell(r, 1)), html::plainCell(w25, cell(r, 2)), html::plainCell(w25, cell(r, 3))});
    };
    // Builds just the two amount cells, so that each caller can supply its own first cell.
    // cellLine receives the tags and the text separately, which is why the text is escaped here
    // and the underline tags are not.
    auto underlined = [&](int r) { return std::pair{html::cellLine(w25, u, esc(cell(r, 2)), uEnd),
                                                    html::cellLine(w25, u, esc(cell(r, 3)), uEnd)}; };
    // The fixed headings carry markup of their own, written as given.
    auto fixedHeading = [&](const QString &t, int r) {
        // The heading text opens the bold tag itself and the suffix closes it, so t must start
        // with <b>. The amounts still come from sheet row r.
        row(file, html::kRowLeft, {html::cellLine(w50, QString(), t, QStringLiteral("</b>")),
                                   html::plainCell(w25, cell(r, 2)), html::plainCell(w25, cell(r, 3))});
    };

    file.line(html::kTableStart);
    row(file, html::kRowCenter, {html::boldCell(w60, cell(2, 1)), html::boldCell(w20, cell(2, 2)), html::boldCell(w20, cell(2, 3))});
    for (int r = 3; r <= 4; ++r)
        row(file, html::kRowLeft, {html::boldCell(w60, cell(r, 1)), html::cellLine(w20, QStringLiteral("<b>"), esc(cell(r, 2)), QString()),
                                   html::plainCell(w20, cell(r, 3))});
    items(5, 10);
    row(file, html::kRowLeft, {html::boldCell(w50, cell(11, 1)), html::plainCell(w25, cell(11, 2)), html::plainCell(w25, cell(11, 3))});
    items(12, 18);
    // Rows 19 and 20 show underlined amounts with a blank label; their column 1 is not read.
    for (int r = 19; r <= 20; ++r) {
        const auto [b, c] = underlined(r);
        row(file, html::kRowRight, {html::plainCell(w50, kBlank), b, c});
    }
    fixedHeading(QStringLiteral("<b>LIABILITIES"), 21);
    fixedHeading(QStringLiteral("<b>Short-term liabilities"), 21);
    items(24, 28);
    fixedHeading(QStringLiteral("<b>Long-term liabilities"), 29);
    items(31, 34);
    fixedHeading(QStringLiteral("<b>Shareholder's equity"), 35);
    items(36, 41);
    const auto [b, c] = underlined(42);
    row(file, html::kRowRight, {html::cellLine(w50, QStringLiteral("<align = left>"), kBlank, QString()), b, c});
    end(file);
}

void breakEven(ScratchFile &file, const Cell &cell)
{
    enum Pattern { Plain, Left, Data };
    const QString w28 = QStringLiteral("28%"), w12 = QStringLiteral("12%");
    // One row is a label plus its values, and values must hold six entries: 28 + 6 × 12 = 100
    // percent. Only Data uses plain cells; Plain and Left make the whole row bold and differ in
    // how the label is aligned.
    auto write = [&](const QString &opening, Pattern p, const QString &label, const QStringList &values) {
        file.line(opening);
        file.line(p == Plain ? html::boldCell(w28, label) : p == Left ? html::leftBoldCell(w28, label) : html::plainCell(w28, label));
        for (const QString &v : values)
            file.line(p == Data ? html::plainCell(w12, v) : html::boldCell(w12, v));
        file.lines(html::kRowEnd);
    };
    const QStringList blanks(6, kBlank);
    // Puts sheet columns 2 and 5 in the second and fifth value cells, the middle of each year's
    // three, under "Year 1" and "Year 2".
    auto yearly = [&](int r) { return QStringList{kBlank, cell(r, 2), kBlank, kBlank, cell(r, 5), kBlank}; };
    // Here the six cells follow the sheet directly, so column 2 lands in the first value cell, not
    // the second as in yearly. Columns 2 to 4 fall under Year 1 and 5 to 7 under Year 2.
    auto all = [&](int r) {
        QStringList v;
        for (int c = 2; c <= 7; ++c)
            v << cell(r, c);
        return v;
    };
    file.line(html::kTableStart);
    write(html::kRowCenter, Plain, kBlank, {kBlank, QStringLiteral("Year 1"), kBlank, kBlank, QStringLiteral("Year 2"), kBlank});
    write(html::kRowCenter, Left, kBlank, blanks);
    write(html::kRowCenter, Left, QStringLiteral("Forecasted sales"), yearly(5));
    write(html::kRowCenter, Left, kBlank, blanks);
    write(html::kRowCenter, Left, QStringLiteral("Operation costs"),
          {QStringLiteral("Total"), QStringLiteral("Fixed"), QStringLiteral("Variable"), QStringLiteral("Total"),
           QStringLiteral("Fixed"), QStringLiteral("Variable")});
    write(html::kRowCenter, Plain, kBlank, blanks);
    for (int r = 9; r <= 26; ++r)
        write(html::kRowRight, Data, cell(r, 1), all(r));
    // Row 27 carries all six values like the rows above it but in bold. Row 28 is not read, and
    // the last line takes its two figures from row 29.
    write(html::kRowRight, Left, cell(27, 1), all(27));
    write(html::kRowCenter, Left, QStringLiteral("Break-even point"), yearly(29));
    end(file);
}

} // namespace compile::tables
