/*
 * Draws two screen overlays over a laid-out document, reading positions from its layout and
 * changing nothing in it. The control character pass steps through text blocks from just above the
 * visible band and hands those that reach into it to a helper, which works out symbol positions
 * from the text lines. The grid pass descends the frame tree instead, measures the cells of
 * borderless tables near the band and derives shared row edges before it draws a box. Both passes
 * stop once content starts below the band, and both leave the painter's state as they found it.
 */
#include "platform/text/view/ViewMarks.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <vector>

namespace textview {

namespace {

const QColor MarkColour(0x30, 0x50, 0xa0);
const QColor GridColour(0xb4, 0xb4, 0xb4);

// The first block that may reach down to top: the one at the hit point, one back for a tall
// block that starts above it.
QTextBlock firstBlockFrom(QTextDocument *doc, double top)
{
    // A fuzzy hit takes the nearest text when top falls between blocks; -1 means no position was
    // found, and the walk then starts at the document's first block.
    const int pos = doc->documentLayout()->hitTest(QPointF(0, top), Qt::FuzzyHit);
    QTextBlock b = pos < 0 ? doc->begin() : doc->findBlock(pos);
    if (b.previous().isValid())
        b = b.previous();
    return b.isValid() ? b : doc->begin();
}

// A page break can be stored on either side of the gap: as "after" on this block or as "before" on
// the next one. Both must be looked at, or breaks made the other way would show no label.
bool breaksPageAfter(const QTextBlock &b)
{
    if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        return true;
    const QTextBlock next = b.next();
    return next.isValid() && (next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// Gives the font at an offset counted from the block's start. The last fragment that starts at or
// before the offset wins: with fragments at 0 and 5, offset 7 takes the second. The text length is
// a valid offset and gives the last fragment's font; an empty block keeps its own character
// format.
QFont fontAt(const QTextDocument *doc, const QTextBlock &b, int offset)
{
    QTextCharFormat f = b.charFormat();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.position() - b.position() <= offset)
            f = frag.charFormat();
    }
    // Properties the format leaves unset come from the document's default font, so the metrics
    // match the drawn text.
    return f.font().resolve(doc->defaultFont());
}

// r is the block's rectangle from the document layout. A block without laid-out lines has no
// positions to draw at and is skipped.
void paintBlockMarks(QPainter *p, QTextDocument *doc, const QTextBlock &b, const QRectF &r)
{
    const QTextLayout *layout = b.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    // Line coordinates are relative to the block's own layout, whose bounding rectangle need not
    // start at 0,0. Subtracting that corner gives the offset that turns them into document
    // coordinates.
    const QPointF origin = r.topLeft() - layout->boundingRect().topLeft();
    const QString text = b.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double baseline = origin.y() + line.y() + line.ascent();
        // Clamped to the text, so that text.at(k) stays in range.
        const int end = std::min<int>(int(text.size()), line.textStart() + line.textLength());
        for (int k = line.textStart(); k < end; ++k) {
            const QChar c = text.at(k);
            if (c != u' ' && c != u'\t' && c != QChar(0xA0) && c != QChar::LineSeparator)
                continue;
            // The left and right edges of the character as laid out, so the marks follow justified
            // spaces and tab stops.
            const double x1 = origin.x() + line.cursorToX(k);
            const double x2 = origin.x() + line.cursorToX(k + 1);
            const QFontMetricsF fm(fontAt(doc, b, k));
            const double mid = baseline - fm.xHeight() / 2;
            if (c == u' ' || c == QChar(0xA0)) {
                // The dot grows with the font but never falls below 0.6: a height of 44 gives
                // radius 2, while a height of 11 would give 0.5 and is raised to 0.6.
                const double radius = std::max(0.6, fm.height() / 22);
                const QPointF centre((x1 + x2) / 2, mid);
                // An ordinary space gets a dot at half the x-height; a no-break space gets one 1.6
                // times as large, centred at the full x-height, so the two can be told apart.
                if (c == u' ')
                    p->drawEllipse(centre, radius, radius);
                else
                    p->drawEllipse(QPointF(centre.x(), mid - fm.xHeight() / 2), radius * 1.6, radius * 1.6);
            } else if (c == u'\t') {
                // The arrow head is limited by half the x-height and by half the tab's width. With
                // an x-height of 8, a tab from 100 to 110 gets a head of 4 and a shaft from 101 to
                // 109.
                const double head = std::min(fm.xHeight() / 2, std::max(1.0, (x2 - x1) / 2));
                // The inner limits keep the shaft as long as the head when a tab is very narrow:
                // from 100 to 101 the head is 1 and the shaft runs from 100 to 101 instead of
                // backwards.
                const double left = std::min(x1 + 1, x2 - head), right = std::max(x2 - 1, x1 + head);
                p->drawLine(QPointF(left, mid), QPointF(right, mid));
                p->drawLine(QPointF(right, mid), QPointF(right - head, mid - head / 1.5));
                p->drawLine(QPointF(right, mid), QPointF(right - head, mid + head / 1.5));
            } else {
                p->save();
                p->setFont(fontAt(doc, b, k));
                p->drawText(QPointF(x1, baseline), QString(QChar(0x21B5)));
                p->restore();
            }
        }
    }
    // The paragraph end after the last line's text, and a page break after it.
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // The paragraph sign takes the font of the text it follows, or the block's format in an empty
    // paragraph.
    const QFont font = fontAt(doc, b, int(text.size()));
    const double x = origin.x() + last.cursorToX(int(text.size())) + 1;
    const double baseline = origin.y() + last.y() + last.ascent();
    p->save();
    p->setFont(font);
    p->drawText(QPointF(x, baseline), QString(QChar(0x00B6)));
    if (breaksPageAfter(b)) {
        const QFontMetricsF fm(font);
        const double from = x + fm.horizontalAdvance(QChar(0x00B6)) + 2;
        // The rule runs to the right edge of the last line, but never back to the left of the
        // paragraph sign when the text fills the line.
        const double to = std::max(from, origin.x() + layout->boundingRect().left() + last.width());
        const double mid = baseline - fm.xHeight() / 2;
        QFont small = font;
        // Three quarters of the text size, so 12 points give 9, with 4 as the floor.
        small.setPointSizeF(std::max(4.0, font.pointSizeF() * 0.75));
        p->setFont(small);
        const QString label = QStringLiteral("Page Break");
        const double labelWidth = QFontMetricsF(small).horizontalAdvance(label);
        const double centre = (from + to) / 2;
        QPen dotted = p->pen();
        dotted.setStyle(Qt::DotLine);
        p->setPen(dotted);
        // Beside the label there must be room for two gaps of 3 and a unit of line on either side.
        // From 100 to 200 with a label 50 wide, the lines run 100 to 122 and 178 to 200.
        if (to - from > labelWidth + 8) {
            p->drawLine(QPointF(from, mid), QPointF(centre - labelWidth / 2 - 3, mid));
            p->drawLine(QPointF(centre + labelWidth / 2 + 3, mid), QPointF(to, mid));
            p->drawText(QPointF(centre - labelWidth / 2, mid + QFontMetricsF(small).xHeight() / 2), label);
        } else {
            p->drawLine(QPointF(from, mid), QPointF(to, mid));
        }
    }
    p->restore();
}

// A cell's rectangle in document coordinates, its padding included.
struct CellBox {
    // For a merged cell, row and column are those of its top left corner. Only the left and right
    // of content are drawn directly; its top and bottom go into the row edges.
    int row, column, rowSpan, columnSpan;
    QRectF content;
};

} // namespace

void paintControlCharacters(QPainter *painter, QTextDocument *doc, double top, double bottom)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    painter->save();
    painter->setPen(QPen(MarkColour, 0));
    painter->setBrush(MarkColour);
    painter->setRenderHint(QPainter::Antialiasing);
    for (QTextBlock b = firstBlockFrom(doc, top); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        // Blocks come in document order, so the walk ends at the first one that starts below the
        // band.
        if (r.top() > bottom)
            break;
        if (r.bottom() < top || !b.isVisible())
            continue;
        paintBlockMarks(painter, doc, b, r);
    }
    painter->restore();
}

void paintTableGridLines(QPainter *painter, QTextDocument *doc, double top, double bottom)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    painter->save();
    painter->setPen(QPen(GridColour, 0)); // one device pixel at any zoom
    painter->setBrush(Qt::NoBrush);
    // A std::function, because the lambda has to call itself for nested frames.
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            auto *table = qobject_cast<QTextTable *>(child);
            if (!table) {
                walk(child);
                continue;
            }
            const QTextTableFormat tf = table->format();
            const QRectF first = layout->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block());
            const QRectF last = layout->blockBoundingRect(
                table->cellAt(table->rows() - 1, table->columns() - 1).lastCursorPosition().block());
            if (first.top() > bottom)
                return; // tables further on lie below too
            // The last cell may be shorter than its neighbours, so the table is dropped only when
            // that cell ends more than 50 units above the band.
            if (last.bottom() < top - 50) {
                continue;
            }
            // Done before the border test, since a table with borders can hold one without.
            walk(child); // tables in cells
            if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None)
                continue;
            const int rows = table->rows(), columns = table->columns();
            // Rows lie one under the other: find the first that reaches the page, so that a
            // long table costs only the rows shown.
            auto rowStart = [&](int r) {
                return layout->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block()).top();
            };
            // Finds the last row that starts at or above top. Rounding mid up makes lo = mid
            // advance, so the loop ends. With 8 rows of 100 and top at 350, mid goes 4, 2, 3 and
            // leaves lo at 3.
            int lo = 0, hi = rows - 1;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (rowStart(mid) <= top)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            const int firstRow = std::max(0, lo - 1);
            int lastRow = firstRow;
            while (lastRow + 1 < rows && rowStart(lastRow + 1) <= bottom)
                ++lastRow;
            const int endRow = std::min(rows, lastRow + 2); // one more: it ends the last row shown
            std::vector<CellBox> cells;
            // The huge values mark rows that no cell has given an edge yet; the loops after the
            // measuring recognise and replace them.
            std::vector<double> rowTop(endRow - firstRow + 1, 1e300), rowBottom(endRow - firstRow, -1e300);
            for (int r = firstRow; r < endRow; ++r)
                for (int c = 0; c < columns; ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // cellAt returns the same merged cell for every position it covers, so it is
                    // taken only at its top left one.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    // A cell's own padding, else the table's.
                    auto padding = [&](int property) {
                        return cf.hasProperty(property) ? cf.doubleProperty(property) : tf.cellPadding();
                    };
                    QRectF content = layout->blockBoundingRect(cell.firstCursorPosition().block())
                                         .united(layout->blockBoundingRect(cell.lastCursorPosition().block()));
                    // Block rectangles leave out the padding, so the box is grown by it to reach
                    // the cell's edge.
                    content.adjust(-padding(QTextFormat::TableCellLeftPadding), -padding(QTextFormat::TableCellTopPadding),
                                   padding(QTextFormat::TableCellRightPadding),
                                   padding(QTextFormat::TableCellBottomPadding));
                    cells.push_back({r, c, cell.rowSpan(), cell.columnSpan(), content});
                    rowTop[r - firstRow] = std::min(rowTop[r - firstRow], content.top());
                    // A merged cell sets the bottom of the last row it covers, cut off at the
                    // measured range: from row 3 over 3 rows with endRow 5, that is row 4.
                    const int spanEnd = std::min(endRow, r + cell.rowSpan()) - 1;
                    rowBottom[spanEnd - firstRow] = std::max(rowBottom[spanEnd - firstRow], content.bottom());
                }
            // A row ends at its tallest cell, not at the next row: that one may start on the
            // next page. A row that only spanned cells cross ends where the next begins.
            const int n = endRow - firstRow;
            // Goes upwards so that several rows without a top in succession take it from the
            // nearest measured row below.
            for (int i = n - 1; i >= 0; --i)
                if (rowTop[i] > 1e299)
                    rowTop[i] = i + 1 < n ? rowTop[i + 1] : rowBottom[i];
            for (int i = 0; i + 1 < n; ++i)
                if (rowBottom[i] < -1e299)
                    rowBottom[i] = rowTop[i + 1] - tf.cellSpacing();
            for (const CellBox &cell : cells) {
                if (cell.row > lastRow)
                    continue; // only measured for the row above it
                const double y1 = rowTop[cell.row - firstRow];
                // The vertical edges come from the rows, not from the cell: beside a cell 60 high,
                // one of 20 also gets a box 60 high.
                const double y2 = rowBottom[std::min(endRow, cell.row + cell.rowSpan) - 1 - firstRow];
                if (y2 < top || y1 > bottom)
                    continue;
                painter->drawRect(QRectF(QPointF(cell.content.left(), y1), QPointF(cell.content.right(), y2)));
            }
        }
    };
    walk(doc->rootFrame());
    painter->restore();
}

} // namespace textview
