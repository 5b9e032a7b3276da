/*
 * Edits and reads a QTextDocument under the rules of TextFormats.h: plain text in and out,
 * numbered fields, tables and pictures. Fields and tables are found by walking the document and
 * reading their formats, so the document itself is the only record of them. The counters for the
 * next field number and the next table serial are dynamic properties of the document. Inserting
 * text first settles the character format, then removes the selection, then writes, because a
 * removal changes what the cursor reports. Table insertion adds a step on either side, taking up
 * an empty paragraph before and giving its formats back after.
 */
#include "platform/text/core/DocumentOps.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/NativeData.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace textcore {

namespace {

// Property of the document holding the next free field number, so that the number of a deleted
// field is not handed out again.
const char *NextFieldProperty = "textfmt.nextField";

// 0 means the text belongs to no field, as intProperty() gives 0 when the property is absent.
int fieldOf(const QTextCharFormat &f)
{
    return f.intProperty(textfmt::FieldNumber);
}

// Format of the character at pos (the block's char format for a paragraph end).
QTextCharFormat charFormatAt(const QTextDocument *doc, int pos)
{
    if (pos < 0 || pos >= doc->characterCount())
        return {};
    const QTextBlock block = doc->findBlock(pos);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos >= f.position() && pos < f.position() + f.length())
            return f.charFormat();
    }
    return block.charFormat();
}

// Visits a table before the tables nested in its cells; frames that are no tables are still
// searched for tables inside them.
void forEachTable(QTextFrame *frame, const std::function<void(QTextTable *)> &fn)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child))
            fn(t);
        forEachTable(child, fn);
    }
}

} // namespace

// Format for text about to replace the selection or go in at the cursor. The field number is kept
// only strictly inside a field. With field 3 on positions 10 to 13, typing at 12 has the number on
// both sides and joins the field; typing at 14 has it only before and stays outside.
QTextCharFormat insertionFormat(const QTextCursor &cursor)
{
    QTextCharFormat fmt = cursor.charFormat();
    const int number = fieldOf(fmt);
    if (number == 0)
        return fmt;
    const QTextDocument *doc = cursor.document();
    const int pos = cursor.selectionStart();
    const int before = pos > 0 ? fieldOf(charFormatAt(doc, pos - 1)) : 0;
    const int after = fieldOf(charFormatAt(doc, cursor.selectionEnd()));
    const bool atBlockStart = cursor.block().position() == pos;
    if (before == number && after == number && !atBlockStart)
        return fmt;
    fmt.clearProperty(textfmt::FieldNumber);
    return fmt;
}

// Joining paragraphs must not move a page break: the result starts a page exactly when the first
// paragraph of the selection did. Without the correction, deleting from ordinary text into a
// paragraph that starts a page could push the joined paragraph to a new page, or lose a break the
// first one had.
void removeSelection(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return;
    const QTextBlock first = cursor.document()->findBlock(cursor.selectionStart());
    // A selection that takes in just the paragraph end already counts as across, since its end is
    // the next block's first position.
    const bool across = !first.contains(cursor.selectionEnd());
    const bool breakBefore = first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextBlockFormat bf = cursor.blockFormat();
    if (across && bool(bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != breakBefore) {
        if (breakBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        else
            bf.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.setBlockFormat(bf);
    }
    cursor.endEditBlock();
}

void insertPlainText(QTextCursor &cursor, const QString &text)
{
    // Taken before the selection goes, because insertionFormat() looks at the characters on both
    // sides of it.
    const QTextCharFormat fmt = insertionFormat(cursor);
    cursor.beginEditBlock();
    removeSelection(cursor);
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) {
            cursor.insertText(run, fmt);
            run.clear();
        }
    };
    auto breakParagraph = [&](bool pageBreak) {
        flush();
        // The new paragraph inherits the current block format, so the page break policy has to be
        // set each time; otherwise the paragraphs after a page break would each start a page too.
        QTextBlockFormat bf = cursor.blockFormat();
        bf.setPageBreakPolicy(pageBreak ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        if (!pageBreak)
            bf.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.insertBlock(bf, fmt);
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            // CR LF is one break, so "a\r\nb" gives two paragraphs; a lone CR or LF is a break as
            // well.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            breakParagraph(false);
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            breakParagraph(false);
        } else if (c == u'\f') {
            flush();
            // At an empty paragraph (not the document's first, nor one in a table or already
            // starting a page) the paragraph itself moves to the new page, as after a page
            // break typed in a word processor: the line break before a form feed leaves one
            // empty line, not two.
            const QTextBlock block = cursor.block();
            // A length of 1 is the paragraph end alone. In "a\n\fb" the LF makes an empty
            // paragraph, the form feed marks it as a page start, and "b" goes into it: two
            // paragraphs, not three.
            if (block.length() == 1 && block.previous().isValid() && !cursor.currentTable()
                && !(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                QTextBlockFormat bf = cursor.blockFormat();
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setBlockFormat(bf);
                // An empty paragraph has no characters to carry the format, so it is set on the
                // block.
                cursor.setBlockCharFormat(fmt);
            } else {
                breakParagraph(true);
            }
        } else if (c == textfmt::EmptyFieldChar || c == QChar::ObjectReplacementCharacter || c == QChar::Null) {
            // reserved for fields and pictures
        } else {
            run.append(c);
        }
    }
    flush();
    cursor.endEditBlock();
}

// Text of the range from..to, with to excluded; a negative or too large to means the end of the
// document. Cells of one row are parted by a tab, so a 2 x 2 table reads "A\tB\r\nC\tD", and a
// paragraph that starts a page is preceded by a form feed in place of the line break.
QString plainText(const QTextDocument *doc, int from, int to)
{
    const int end = doc->characterCount() - 1; // the final paragraph end is not text
    if (to < 0 || to > end)
        to = end;
    from = std::clamp(from, 0, end);
    QString out;
    if (from >= to)
        return out;
    QTextBlock block = doc->findBlock(from);
    while (block.isValid() && block.position() < to) {
        const int bpos = block.position();
        const QString text = block.text();
        // a and b cut the range down to this block, as offsets into its text.
        const int a = std::max(from, bpos) - bpos;
        const int b = std::min(to, bpos + int(text.size())) - bpos;
        for (int i = a; i < b; ++i) {
            const QChar c = text.at(i);
            if (c == textfmt::EmptyFieldChar || c == QChar::ObjectReplacementCharacter)
                continue;
            if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                out += QStringLiteral("\r\n");
            else
                out += c;
        }
        // Position of the paragraph end. It yields a separator only when it lies inside the range,
        // so a range ending with the text of a paragraph gets no trailing break.
        const int separator = bpos + block.length() - 1;
        const QTextBlock next = block.next();
        if (separator < to && next.isValid()) {
            QTextCursor here(block), there(next);
            QTextTable *t1 = here.currentTable();
            QTextTable *t2 = there.currentTable();
            // Two paragraphs in the same cell share the row too; the comparison of the cells keeps
            // them apart by a line break rather than a tab.
            if (t1 && t1 == t2 && t1->cellAt(bpos).row() == t1->cellAt(next.position()).row()
                && t1->cellAt(bpos) != t1->cellAt(next.position()))
                out += u'\t';
            else if (next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                out += u'\f';
            else
                out += QStringLiteral("\r\n");
        }
        block = next;
    }
    return out;
}

// ---- Fields ----

// Hands each field's range to visit, in document order, until visit returns false. Formats are
// shared between fragments, so each one is read once.
template <class Visit>
static void walkFields(const QTextDocument *doc, Visit visit)
{
    QHash<int, int> numbers; // format index -> field number
    // The range still growing. It is handed to visit when a different one begins, and the last one
    // after the loop.
    FieldRange open;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            auto known = numbers.constFind(f.charFormatIndex());
            if (known == numbers.cend())
                known = numbers.insert(f.charFormatIndex(), fieldOf(f.charFormat()));
            const int n = *known;
            if (n == 0)
                continue;
            // A field with mixed formatting is several fragments; touching ones with the same
            // number are joined. The end of a paragraph takes one position, so text on both sides
            // of it is not joined and comes as two ranges.
            if (open.number == n && open.start + open.length == f.position()) {
                open.length += f.length();
                continue;
            }
            if (open.number != 0 && !visit(open))
                return;
            open = {n, f.position(), f.length()};
        }
    }
    if (open.number != 0)
        visit(open);
}

QList<FieldRange> fields(const QTextDocument *doc)
{
    QList<FieldRange> out;
    walkFields(doc, [&](const FieldRange &f) {
        out.append(f);
        return true;
    });
    return out;
}

FieldRange findField(const QTextDocument *doc, int number)
{
    // 0 marks text outside fields, so it is not searched for.
    if (number <= 0)
        return {};
    FieldRange found;
    walkFields(doc, [&](const FieldRange &f) {
        if (f.number != number)
            return true;
        found = f;
        return false;
    });
    return found;
}

QString fieldText(const QTextDocument *doc, const FieldRange &field)
{
    if (!field.isValid())
        return {};
    // The cursor wants a document it may change, but it is only used to select and read here.
    QTextCursor c(const_cast<QTextDocument *>(doc));
    c.setPosition(field.start);
    c.setPosition(field.start + field.length, QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    t.remove(textfmt::EmptyFieldChar);
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

// Replaces the text in the format of the field's first character; other formatting inside the
// field is lost. CR, LF and form feed are dropped, so "a\r\nb" becomes "ab". The caller must go on
// with the returned range, as the old length no longer holds.
FieldRange setFieldText(QTextDocument *doc, const FieldRange &field, const QString &text)
{
    if (!field.isValid())
        return field;
    QTextCharFormat fmt = charFormatAt(doc, field.start);
    fmt.setProperty(textfmt::FieldNumber, field.number);
    QString clean;
    for (QChar c : text)
        if (c != u'\r' && c != u'\n' && c != u'\f' && c != textfmt::EmptyFieldChar
            && c != QChar::ObjectReplacementCharacter && c != QChar::Null)
            clean += c;
    // A field exists only through its characters; without this one the number would vanish from
    // the document.
    if (clean.isEmpty())
        clean = QString(QChar(textfmt::EmptyFieldChar));
    QTextCursor c(doc);
    c.beginEditBlock();
    c.setPosition(field.start);
    c.setPosition(field.start + field.length, QTextCursor::KeepAnchor);
    c.insertText(clean, fmt);
    c.endEditBlock();
    return {field.number, field.start, int(clean.size())};
}

// Reads the counter without advancing it. A document that has no counter yet is scanned: with
// fields 2 and 7 the result is 8, without fields it is 1.
int nextFieldNumber(const QTextDocument *doc)
{
    int next = std::max(1, doc->property(NextFieldProperty).toInt());
    if (!doc->property(NextFieldProperty).isValid()) {
        for (const FieldRange &f : fields(doc))
            next = std::max(next, f.number + 1);
    }
    return next;
}

// Kept at 1 or more, because number 0 means no field.
void setNextFieldNumber(QTextDocument *doc, int next)
{
    doc->setProperty(NextFieldProperty, std::max(1, next));
}

int takeFieldNumber(QTextDocument *doc)
{
    const int n = nextFieldNumber(doc);
    setNextFieldNumber(doc, n + 1);
    return n;
}

// Puts in a one-character field first and lets setFieldText() replace it, so the text is filtered
// by the same rules as a later change. The cursor ends behind the field and the new number is
// returned.
int insertField(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    QTextDocument *doc = cursor.document();
    const int n = takeFieldNumber(doc);
    QTextCharFormat fmt = format;
    fmt.setProperty(textfmt::FieldNumber, n);
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const int start = cursor.position();
    cursor.insertText(QString(QChar(textfmt::EmptyFieldChar)), fmt);
    cursor.endEditBlock();
    const FieldRange r = setFieldText(doc, {n, start, 1}, text);
    cursor.setPosition(r.start + r.length);
    cursor.setCharFormat(format); // what follows is not part of the field
    return n;
}

// Gives new numbers to the fields that start in from..to, with to excluded; a field that starts
// earlier and reaches in counts as outside. With onlyDuplicates, a field keeps its number unless
// the same one occurs outside: fields 2 and 5 pasted beside an existing 2 leave 5 alone and
// renumber 2.
static void renumber(QTextDocument *doc, int from, int to, bool onlyDuplicates)
{
    QList<FieldRange> all = fields(doc);
    QList<FieldRange> inside;
    QSet<int> outside;
    for (const FieldRange &f : all) {
        if (f.start >= from && f.start < to)
            inside.append(f);
        else
            outside.insert(f.number);
    }
    if (inside.isEmpty())
        return;
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const FieldRange &f : inside) {
        if (onlyDuplicates && !outside.contains(f.number))
            continue;
        const int n = takeFieldNumber(doc);
        QTextCharFormat fmt;
        fmt.setProperty(textfmt::FieldNumber, n);
        c.setPosition(f.start);
        c.setPosition(f.start + f.length, QTextCursor::KeepAnchor);
        // Merging changes formats but no positions, so the ranges collected above stay valid
        // throughout the loop.
        c.mergeCharFormat(fmt);
    }
    c.endEditBlock();
    // keep the counter past every number in use
    int next = nextFieldNumber(doc);
    // A number kept from pasted text can lie above the counter: with the counter at 4 and a kept
    // 9, the next number must be 10.
    for (const FieldRange &f : fields(doc))
        next = std::max(next, f.number + 1);
    setNextFieldNumber(doc, next);
}

void renumberFields(QTextDocument *doc, int from, int to)
{
    renumber(doc, from, to, false);
}

void renumberDuplicateFields(QTextDocument *doc, int from, int to)
{
    renumber(doc, from, to, true);
}

// ---- Tables ----

QTextTable *findTable(const QTextDocument *doc, int id)
{
    QTextTable *best = nullptr;
    // Starts below 0 so that a table without a serial, which reads as 0, can still be found.
    int bestSerial = -1;
    forEachTable(doc->rootFrame(), [&](QTextTable *t) {
        const QTextTableFormat f = t->format();
        if (f.intProperty(textfmt::TableId) != id)
            return;
        const int serial = f.intProperty(textfmt::TableSerial);
        if (serial >= bestSerial) { // ties: the later one in the document
            best = t;
            bestSerial = serial;
        }
    });
    return best;
}

void stampTable(QTextTable *table)
{
    QTextDocument *doc = table->document();
    // Serials start at 1, so a stamped table wins over an unstamped one with the same id in
    // findTable().
    const int serial = std::max(1, doc->property(textfmt::NextTableSerialProperty).toInt());
    doc->setProperty(textfmt::NextTableSerialProperty, serial + 1);
    QTextTableFormat f = table->format();
    f.setProperty(textfmt::TableSerial, serial);
    table->setFormat(f);
}

// Tells whether a text is a single number, with an optional sign or bracket and a currency or
// percent sign. "(1,234.50)" and "-5 %" pass, "12 kg" does not, and "1," fails on its last comma.
// Digit groups may be parted by points, commas, apostrophes or spaces, so a date such as
// "1.2.2020" passes as well.
bool isFigure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[(+\\-\\x{2212}]?[$€£]?\\s?\\d[\\d.,'\\s\\x{a0}\\x{202f}]*(?:\\s?[%$€£])?\\)?$"));
    const QString t = text.trimmed();
    return !t.isEmpty() && t.size() <= 40 && t.at(t.size() - 1) != u',' && figure.match(t).hasMatch();
}

void letFirstColumnGiveWay(QTextTable *table)
{
    QTextTableFormat tf = table->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    if (table->columns() < 2 || widths.isEmpty() || widths.first().type() == QTextLength::VariableLength)
        return;
    // A default QTextLength is variable, so the layout sizes this column from what the others
    // leave; their own constraints stay.
    widths.first() = QTextLength();
    tf.setColumnWidthConstraints(widths);
    table->setFormat(tf);
}

// Stops the lines of cells that hold one figure from being broken. When such a cell lies beyond
// the first column, the first column also gives up its set width to make room.
void keepFiguresWhole(QTextTable *table)
{
    QTextCursor c(table->document());
    bool figuresAfterFirst = false;
    for (int r = 0; r < table->rows(); ++r)
        for (int col = 0; col < table->columns(); ++col) {
            const QTextTableCell cell = table->cellAt(r, col);
            // cellAt() returns the merged cell for each place it covers; it is handled just once,
            // at its top left place.
            if (cell.row() != r || cell.column() != col)
                continue; // spanned
            const QTextBlock first = table->document()->findBlock(cell.firstPosition());
            if (first.position() + first.length() - 1 != cell.lastPosition() || !isFigure(first.text()))
                continue; // more than one paragraph, or not a figure
            QTextBlockFormat bf = first.blockFormat();
            bf.setNonBreakableLines(true);
            c.setPosition(first.position());
            c.setBlockFormat(bf);
            // Figures in the first column do not count, since that is the column that would give
            // way.
            figuresAfterFirst = figuresAfterFirst || col > 0;
        }
    if (figuresAfterFirst)
        letFirstColumnGiveWay(table);
}

// Takes up the empty paragraph the cursor stands in, so that a table inserted on a blank line does
// not leave that line behind as an extra one. The paragraph's formats are kept for
// finishTableSpot(), which puts them on the paragraph after the table. When the spot does not
// qualify, the document and cursor stay as they were.
TableSpot prepareTableSpot(QTextCursor &cursor)
{
    TableSpot spot;
    const QTextBlock block = cursor.block();
    const QTextBlock prev = block.previous();
    if (cursor.hasSelection() || block.length() != 1 || !prev.isValid()
        || (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        return spot; // a paragraph that starts a page stays, so the table follows on that page
    // the previous paragraph must be a sibling in the same frame, not the end of a table or cell
    QTextCursor a(block), b(prev);
    if (a.currentFrame() != b.currentFrame() || b.currentTable() || a.currentTable()
        || prev.position() + prev.length() != block.position())
        return spot;
    spot.absorbed = true;
    spot.blockFormat = block.blockFormat();
    spot.charFormat = block.charFormat();
    // Read before the cursor moves, because a move replaces the format chosen for typing with that
    // of the text there.
    const QTextCharFormat typing = cursor.charFormat();
    // Deleting the previous paragraph's end joins the empty one to it and leaves the cursor where
    // the table goes.
    cursor.setPosition(prev.position() + prev.length() - 1);
    cursor.deleteChar();
    spot.charFormat = typing.isEmpty() ? spot.charFormat : typing;
    return spot;
}

// The layout hides an empty paragraph right before or right after a table; a word processor
// shows it as a blank line. The table keeps that line's room as its own top or bottom margin.
void keepRoomOfEmptyNeighbours(QTextTable *table)
{
    if (!table)
        return;
    QTextDocument *doc = table->document();
    const QTextBlock before = doc->findBlock(table->firstPosition() - 1);
    const QTextBlock next = doc->findBlock(table->lastPosition() + 1);
    auto lineOf = [](const QTextBlock &b) { return QFontMetricsF(b.charFormat().font()).lineSpacing(); };
    // An empty paragraph at position 10 has length 1, so it touches a table whose first position
    // is 11. A neighbour that holds text gives 0, so calling this again after an edit also takes
    // the room away.
    const qreal top = before.isValid() && before.length() == 1 && before.position() + 1 == table->firstPosition()
                          ? lineOf(before) : 0;
    const qreal bottom = next.isValid() && next.length() == 1 && next.position() == table->lastPosition() + 1
                             ? lineOf(next) : 0;
    QTextTableFormat f = table->format();
    // Leaves the format alone when nothing changes, which avoids a needless edit of the document.
    if (f.topMargin() == top && f.bottomMargin() == bottom)
        return;
    f.setTopMargin(top);
    f.setBottomMargin(bottom);
    table->setFormat(f);
}

// Looks only among the direct children of the frame around after, so a table nested in a cell is
// not found from outside its cell. Null when nothing ends there or the frame that does is no
// table.
QTextTable *tableEndingAt(QTextDocument *doc, int after)
{
    QTextCursor c(doc);
    c.setPosition(std::clamp(after, 0, doc->characterCount() - 1));
    for (QTextFrame *f : c.currentFrame()->childFrames())
        if (f->lastPosition() + 1 == after)
            return qobject_cast<QTextTable *>(f);
    return nullptr;
}

void finishTableSpot(QTextDocument *doc, const TableSpot &spot, int after)
{
    if (!spot.absorbed)
        return;
    QTextCursor c(doc);
    c.setPosition(after);
    // Text that followed the cursor keeps its own paragraph format; only an empty paragraph takes
    // the stored ones.
    if (c.block().length() == 1) {
        c.setBlockFormat(spot.blockFormat);
        c.setBlockCharFormat(spot.charFormat);
    }
}

// Inserts a bordered table of full width with equal columns in place of the selection and leaves
// the cursor in the paragraph after it. Sizes beyond the limits return null before anything in the
// document is touched.
QTextTable *insertTable(QTextCursor &cursor, int rows, int columns, int id)
{
    // What native data cannot hold is refused here, so that a save always reads back.
    if (rows <= 0 || columns <= 0 || rows > 10000 || columns > 64 || qint64(rows) * columns > qint64(MaxTableCells))
        return nullptr;
    QTextTableFormat f;
    f.setProperty(textfmt::TableId, id);
    f.setBorder(1);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(Qt::black);
    f.setCellSpacing(0);
    f.setCellPadding(3);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (int i = 0; i < columns; ++i)
        widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    f.setColumnWidthConstraints(widths);
    const QTextCharFormat cf = insertionFormat(cursor);
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const TableSpot spot = prepareTableSpot(cursor);
    // prepareTableSpot() may have moved the cursor and so changed its format.
    cursor.setCharFormat(cf);
    QTextTable *t = cursor.insertTable(rows, columns, f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Empty cells have no characters, so the format is set on their paragraphs; text typed
            // there later then looks like the text around the table.
            QTextCursor cc = t->cellAt(r, c).firstCursorPosition();
            cc.setBlockCharFormat(cf);
        }
    stampTable(t);
    cursor.setPosition(t->lastPosition() + 1);
    finishTableSpot(cursor.document(), spot, cursor.position());
    cursor.setCharFormat(cf);
    cursor.endEditBlock();
    // Comes last because it measures the font of the paragraph after the table, which
    // finishTableSpot() may just have set.
    keepRoomOfEmptyNeighbours(t);
    return t;
}

QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return {};
    // The last position is the cell's final paragraph end, so the text carries no trailing
    // separator.
    return plainText(table->document(), cell.firstPosition(), cell.lastPosition());
}

// Replaces the whole content of a cell but keeps the look of its first character, or of its
// paragraph when it was empty. Line breaks in the text become paragraphs in the cell. A place
// outside the table is ignored.
void setCellText(QTextTable *table, int row, int column, const QString &text)
{
    const QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return;
    QTextCursor c = cell.firstCursorPosition();
    QTextCharFormat fmt = c.block().charFormat();
    if (cell.lastPosition() > cell.firstPosition()) {
        QTextCursor first = c;
        // One step on, charFormat() reports the first character instead of whatever the cell's
        // start gives.
        first.movePosition(QTextCursor::NextCharacter);
        fmt = first.charFormat();
    }
    // A field in the old text is removed with it, so the new text must not carry its number.
    fmt.clearProperty(textfmt::FieldNumber);
    c.beginEditBlock();
    c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // insertPlainText() takes its format from the cursor, so it has to be set after the removal.
    c.setCharFormat(fmt);
    insertPlainText(c, text);
    c.endEditBlock();
}

// ---- Pictures ----

QImage placeholderImage(int width, int height)
{
    // the bitmap stays small whatever size the picture is shown at
    QImage img(std::clamp(width, 16, 512), std::clamp(height, 16, 512), QImage::Format_RGB32);
    img.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter p(&img);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    // The pen is 2 pixels wide, so the frame is drawn slightly inwards to stay within the bitmap.
    p.drawRect(img.rect().adjusted(1, 1, -2, -2));
    p.drawLine(0, 0, img.width(), img.height());
    p.drawLine(0, img.height(), img.width(), 0);
    return img;
}

// Adds the picture as a resource and returns a format naming it; the caller inserts it. Data that
// does not decode becomes a placeholder, so the result always names an image. A width or height of
// 0 or less is left unset in the format.
QTextImageFormat addPicture(QTextDocument *doc, const QByteArray &data, double width, double height)
{
    QImage img;
    const bool ok = !data.isEmpty() && img.loadFromData(data) && !img.isNull();
    QTextImageFormat f;
    QString name;
    if (ok) {
        // The name comes from the content, so the same picture added twice shares one resource.
        name = QStringLiteral("img-")
               + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16));
    } else {
        // sizes come from the document: bound them before they become ints
        img = placeholderImage(width > 0 ? int(std::min(width, 4000.0)) : 96,
                               height > 0 ? int(std::min(height, 4000.0)) : 72);
        // Named by the bitmap's size, not the size asked for: a width of 3000 without a height
        // gives 512 x 72, while the format below still shows it 3000 wide.
        name = QStringLiteral("placeholder-%1x%2").arg(img.width()).arg(img.height());
        f.setProperty(textfmt::ImagePlaceholder, true);
    }
    doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
    f.setName(name);
    // shown no larger than a few pages, whatever the source asks
    if (width > 0)
        f.setWidth(std::min(width, 4000.0));
    if (height > 0)
        f.setHeight(std::min(height, 4000.0));
    return f;
}

} // namespace textcore
