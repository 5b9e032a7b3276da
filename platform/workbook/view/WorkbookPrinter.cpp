/*
 * Prints chosen sheets, or ranges of them, in two passes. The first cuts each job's range into
 * column runs and row runs that fit between the margins and lists the pages that hold something.
 * The second paints those pages in order, each with header, footer, optional grid lines and cell
 * texts. Layout must finish before painting, because a header may show the total page count. Both
 * passes take sizes from the same column and row helpers, in points, so what was measured to fit
 * is what gets drawn.
 */
#include "platform/workbook/view/WorkbookPrinter.h"

#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Workbook.h"

#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTime>

#include <algorithm>
#include <set>

namespace wb {

// Returns only the text belonging to one section, so the caller runs it three times per header,
// with 'L', 'C' and 'R'. Text before any section code counts as centre. On page 2, "&LPlan&RPage
// &P" gives "Plan" for 'L', "Page 2" for 'R' and nothing for 'C'.
QString expandHeaderCodes(const QString &codes, const QString &sheetName, int page, int pages,
                          const QString &fileName, char section)
{
    QString out;
    char current = 'C';
    for (int i = 0; i < codes.size(); ++i) {
        const QChar c = codes.at(i);
        // An '&' that ends the string has no code after it and is kept as plain text.
        if (c != '&' || i + 1 >= codes.size()) {
            if (current == section)
                out += c;
            continue;
        }
        const QChar code = codes.at(++i);
        const char k = char(code.toUpper().toLatin1());
        if (k == 'L' || k == 'C' || k == 'R') {
            current = k;
            continue;
        }
        QString piece;
        switch (k) {
        case '&': piece = QStringLiteral("&"); break;
        case 'P': piece = QString::number(page); break;
        case 'N': piece = QString::number(pages); break;
        case 'A': piece = sheetName; break;
        case 'D': piece = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); break;
        case 'T': piece = QTime::currentTime().toString(QStringLiteral("HH:mm")); break;
        case 'F': piece = QFileInfo(fileName).fileName(); break;
        case 'Z': piece = QFileInfo(fileName).absolutePath(); break;
        case '"': { // &"font,style": skipped
            // Without a closing quote the rest of the string is dropped: i moves to the end and
            // the loop stops.
            const int end = codes.indexOf('"', i + 1);
            i = end < 0 ? int(codes.size()) : end;
            break;
        }
        // This may carry i past the end of a short string; the loop condition then ends the scan.
        case 'K': i += 6; break; // &Krrggbb colour
        default:
            if (code.isDigit()) { // &nn font size
                while (i + 1 < codes.size() && codes.at(i + 1).isDigit())
                    ++i;
            }
            break; // &B &I &U &S &X &Y and unknown codes: no text
        }
        if (current == section)
            out += piece;
    }
    return out;
}

namespace {

// Column width in characters and row height in points, to points on paper.
double columnPoints(const Sheet &s, int col)
{
    double w = s.columnWidth(col);
    if (w <= 0)
        w = s.defaultColumnWidth() > 0 ? s.defaultColumnWidth() : 8.43;
    // The default width 8.43 gives (59.01 + 5) * 0.75, about 48 points.
    return (w * 7 + 5) * 0.75;
}

double rowPoints(const Sheet &s, int row)
{
    const double h = s.rowHeight(row);
    if (h > 0)
        return h;
    return s.defaultRowHeight() > 0 ? s.defaultRowHeight() : 12.75;
}

// One sheet of paper: an index into the jobs and the inclusive cell block drawn on it.
struct Page {
    int job;
    int row1, row2, col1, col2;
};

// Splits [first, last] into runs whose sizes fit `room` (at least one item per run).
template <typename Size>
std::vector<std::pair<int, int>> splitRuns(int first, int last, double room, Size size)
{
    std::vector<std::pair<int, int>> runs;
    int start = first;
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double s = size(i);
        // The i > start test lets an item larger than the room have a run of its own instead of
        // leaving an empty run before it. With five columns of 48 points and room for 100, the
        // runs are 1-2, 3-4 and 5-5.
        if (i > start && used + s > room) {
            runs.emplace_back(start, i - 1);
            start = i;
            used = 0;
        }
        used += s;
    }
    runs.emplace_back(start, last);
    return runs;
}

} // namespace

// error must point to a string; it is written only when the result is false.
bool printSheets(const Workbook &book, const std::vector<SheetPrintJob> &jobs, QPrinter &printer,
                 const QString &fileName, const QString &title, QString *error)
{
    if (jobs.empty()) {
        *error = QStringLiteral("nothing to print");
        return false;
    }
    // Puts the painter's origin at the paper's corner, so the sheet's own margins are added by
    // hand below.
    printer.setFullPage(true);
    if (!title.isEmpty())
        printer.setDocName(title);

    // Lay every job out in pages first: &N needs the total.
    std::vector<Page> pages;
    std::vector<CellRange> ranges;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Sheet *s = book.sheet(jobs[j].sheet);
        if (!s) {
            *error = QStringLiteral("no sheet %1").arg(jobs[j].sheet + 1);
            return false;
        }
        // A job without a range prints from the first cell to the last used one; the max keeps an
        // empty sheet at one cell.
        CellRange r = jobs[j].range.value_or(CellRange{1, 1, std::max(1, s->lastRow()), std::max(1, s->lastColumn())});
        ranges.push_back(r);
        const PrintSetup &ps = s->printSetup();
        const QRectF paper = printer.paperRect(QPrinter::Point);
        // Margins are in inches. The floor of 72 points leaves room to lay out even when the
        // margins exceed the paper.
        const double width = std::max(72.0, paper.width() - (ps.leftMargin + ps.rightMargin) * 72);
        const double height = std::max(72.0, paper.height() - (ps.topMargin + ps.bottomMargin) * 72);
        const auto colRuns = splitRuns(r.col1, r.col2, width, [&](int c) { return columnPoints(*s, c); });
        const auto rowRuns = splitRuns(r.row1, r.row2, height, [&](int row) { return rowPoints(*s, row); });
        // Only pages that hold a cell are printed (a far cell must not print the empty sheet
        // up to it); the first page always, so that a sheet without cells still prints.
        auto runOf = [](const std::vector<std::pair<int, int>> &runs, int v) {
            // Finds the first run starting after v and steps back one. With runs starting at 1, 11
            // and 21, v = 15 stops at index 2 and yields 1. v must not lie before the first run,
            // which the contains() test below ensures.
            auto it = std::upper_bound(runs.begin(), runs.end(), v, [](int x, const std::pair<int, int> &run) { return x < run.first; });
            return int(it - runs.begin()) - 1;
        };
        std::set<std::pair<int, int>> used; // (column run, row run): down, then across
        used.insert({0, 0});
        s->forEachCell([&](const CellView &c) {
            if (r.contains(c.row, c.col) && !c.value.isEmpty())
                used.insert({runOf(colRuns, c.col), runOf(rowRuns, c.row)});
        });
        for (const auto &[ci, ri] : used)
            pages.push_back({int(j), rowRuns[size_t(ri)].first, rowRuns[size_t(ri)].second,
                             colRuns[size_t(ci)].first, colRuns[size_t(ci)].second});
    }
    // Tested before the painter begins, so a refused job sends nothing to the printer.
    if (pages.size() > 10000) {
        *error = QStringLiteral("too many pages to print (%1)").arg(pages.size());
        return false;
    }

    QPainter p;
    if (!p.begin(&printer)) {
        *error = QStringLiteral("the printer cannot be used");
        return false;
    }
    const double scale = printer.resolution() / 72.0; // points to device pixels
    const int total = int(pages.size());
    for (int n = 0; n < total; ++n) {
        const Page &pg = pages[size_t(n)];
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on.
        if (n > 0 && !printer.newPage()) {
            *error = QStringLiteral("the printer refused a new page");
            p.end();
            return false;
        }
        const Sheet &s = *book.sheet(jobs[size_t(pg.job)].sheet);
        const PrintSetup &ps = s.printSetup();
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        p.save();
        // From here one unit is one point. The save and restore around each page keep the scale
        // from multiplying page after page.
        p.scale(scale, scale);
        const double paperW = paper.width() / scale, paperH = paper.height() / scale;

        // Header and footer in their margins, three sections each.
        // The painter works in points, so font sizes are given against that scale.
        QFont hf(QStringLiteral("Arial"));
        // Qt already turns point sizes into device pixels by the printer's resolution, and the
        // painter's scale would enlarge them again. At 600 dpi the scale is 8.33, so 10 points are
        // asked for as 1.2.
        hf.setPointSizeF(10 / scale);
        p.setFont(hf);
        p.setPen(Qt::black);
        const double left = ps.leftMargin * 72, right = paperW - ps.rightMargin * 72;
        const QRectF headerRect(left, ps.headerMargin * 72, right - left, 14);
        const QRectF footerRect(left, paperH - ps.footerMargin * 72 - 14, right - left, 14);
        for (const auto &[codes, rect] : {std::pair{ps.header, headerRect}, std::pair{ps.footer, footerRect}}) {
            if (codes.isEmpty())
                continue;
            // The page number runs on through all jobs; it does not restart with each sheet.
            p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, expandHeaderCodes(codes, s.name(), n + 1, total, fileName, 'L'));
            p.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, expandHeaderCodes(codes, s.name(), n + 1, total, fileName, 'C'));
            p.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, expandHeaderCodes(codes, s.name(), n + 1, total, fileName, 'R'));
        }

        // Cells.
        std::vector<double> xs{left}, ys{ps.topMargin * 72};
        for (int c = pg.col1; c <= pg.col2; ++c)
            xs.push_back(xs.back() + columnPoints(s, c));
        for (int r = pg.row1; r <= pg.row2; ++r)
            ys.push_back(ys.back() + rowPoints(s, r));
        if (ps.gridLines) {
            p.setPen(QPen(QColor(160, 160, 160), 0.5));
            for (double x : xs)
                p.drawLine(QPointF(x, ys.front()), QPointF(x, ys.back()));
            for (double y : ys)
                p.drawLine(QPointF(xs.front(), y), QPointF(xs.back(), y));
        }
        for (int r = pg.row1; r <= pg.row2; ++r) {
            const double y0 = ys[size_t(r - pg.row1)], y1 = ys[size_t(r - pg.row1 + 1)];
            for (int c = pg.col1; c <= pg.col2; ++c) {
                const Value v = s.value(r, c);
                if (v.isEmpty())
                    continue;
                QColor color;
                const QString text = cellFormattedText(s, r, c, &color);
                // A value can still format to no text, and then nothing is drawn.
                if (text.isEmpty())
                    continue;
                const CellStyle &st = s.style(r, c);
                QFont f(st.fontName);
                f.setPointSizeF((st.fontSize > 0 ? st.fontSize : 10) / scale);
                f.setBold(st.bold);
                p.setFont(f);
                p.setPen(color.isValid() ? color : QColor(Qt::black));
                double x0 = xs[size_t(c - pg.col1)], x1 = xs[size_t(c - pg.col1 + 1)];
                // Alignment follows the kind of value: numbers right, booleans and errors centred,
                // the rest left.
                Qt::Alignment align = Qt::AlignLeft;
                if (v.isNumber())
                    align = Qt::AlignRight;
                else if (v.isBoolean() || v.isError())
                    align = Qt::AlignHCenter;
                // The run stops at the page's last column, so long text is cut there and does not
                // continue on the next page.
                if (align == Qt::AlignLeft) {
                    // Text runs on over empty neighbours, as a spreadsheet shows it.
                    for (int k = c + 1; k <= pg.col2 && s.value(r, k).isEmpty(); ++k)
                        x1 = xs[size_t(k - pg.col1 + 1)];
                }
                const QRectF cell(x0 + 2, y0, x1 - x0 - 4, y1 - y0);
                p.save();
                // Clipping to the whole cell, not the inset text box, keeps a number too wide for
                // its column out of the neighbours.
                p.setClipRect(QRectF(x0, y0, x1 - x0, y1 - y0));
                p.drawText(cell, int(align | Qt::AlignVCenter), text);
                p.restore();
            }
        }
        p.restore();
    }
    if (!p.end()) {
        *error = QStringLiteral("printing did not finish");
        return false;
    }
    return true;
}

} // namespace wb
