#pragma once
// Editing operations on a QTextDocument that keep the rules of TextFormats.h: plain-text
// insertion with paragraph and page breaks, fields, tables by id. No widgets.
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextTable;

namespace textcore {

// Inserts text at the cursor (replacing its selection): CR LF, lone CR and lone LF end a
// paragraph; a form feed ends the paragraph and gives the next one a page break before it (at
// an empty paragraph after another, that paragraph takes the page break itself).
// Characters take the cursor's char format, minus a field number when the cursor stands at a
// field's edge (typing next to a field does not grow it). The cursor ends after the text.
void insertPlainText(QTextCursor &cursor, const QString &text);
// Removes the cursor's selection. The paragraph left where the selection began keeps that
// paragraph's page break: Qt gives it the last paragraph's format when the selection starts at
// a paragraph start, so a page break whose text was deleted would otherwise stay.
void removeSelection(QTextCursor &cursor);

// The format that text typed at the cursor takes: its char format without a field number
// unless the cursor stands inside a field (same field on both sides).
QTextCharFormat insertionFormat(const QTextCursor &cursor);

// Plain text of a range: paragraph ends as CR LF, a paragraph with a page break before it is
// preceded by a form feed instead, table cells separated by tabs and rows by CR LF, empty
// fields read empty, pictures dropped.
QString plainText(const QTextDocument *doc, int from = 0, int to = -1);

// ---- Fields ----
struct FieldRange {
    int number = 0;
    int start = -1; // 0-based position of its first character
    int length = 0; // characters, the U+200B of an empty field included
    bool isValid() const { return start >= 0; }
};
// Every field of the document, in document order.
QList<FieldRange> fields(const QTextDocument *doc);
FieldRange findField(const QTextDocument *doc, int number);
QString fieldText(const QTextDocument *doc, const FieldRange &field);
// Replaces the field's text keeping its number and the format of its first character.
// Returns the field's new range.
FieldRange setFieldText(QTextDocument *doc, const FieldRange &field, const QString &text);
// The next number to give (the counter kept on the document, never below the largest in use + 1).
int nextFieldNumber(const QTextDocument *doc);
void setNextFieldNumber(QTextDocument *doc, int next);
// Returns the next number and advances the counter.
int takeFieldNumber(QTextDocument *doc);
// Inserts a new field holding text at the cursor; returns its number.
int insertField(QTextCursor &cursor, const QString &text, const QTextCharFormat &format);
// Gives every field that starts within [from, to) a fresh number, in document order: fields
// brought by an import are new fields of this document.
void renumberFields(QTextDocument *doc, int from, int to);
// After a paste: fields in [from, to) whose number is also used outside that range get fresh
// numbers; the others (a cut and pasted field) keep theirs.
void renumberDuplicateFields(QTextDocument *doc, int from, int to);

// ---- Tables ----
// The table most recently inserted under id: the one with the highest insertion sequence.
QTextTable *findTable(const QTextDocument *doc, int id);
// Inserts an empty rows x columns table at the cursor under id; the cursor ends after it.
QTextTable *insertTable(QTextCursor &cursor, int rows, int columns, int id);
QString cellText(QTextTable *table, int row, int column); // 0-based
void setCellText(QTextTable *table, int row, int column, const QString &text);
// A table goes in where the cursor stands; when that is an empty paragraph right after another
// paragraph, the table takes that paragraph's place instead of leaving it empty above the
// table. Returns the cursor to insert at; call finishTableSpot after inserting, with the
// position right after what was inserted.
struct TableSpot {
    bool absorbed = false;
    QTextBlockFormat blockFormat;
    QTextCharFormat charFormat;
};
TableSpot prepareTableSpot(QTextCursor &cursor);
void finishTableSpot(QTextDocument *doc, const TableSpot &spot, int after);
// Gives a table the room of the empty paragraph just before or after it, which the layout
// would otherwise hide. Called once the table's edit block is closed.
void keepRoomOfEmptyNeighbours(QTextTable *table);
// The table whose end is just before position after, or null.
QTextTable *tableEndingAt(QTextDocument *doc, int after);
// Marks a table as inserted now (TableId lookups take the latest).
void stampTable(QTextTable *table);
// A cell text that is a figure: an amount, a count or a rate, with its sign, currency and
// thousands separators ("10,000.00 $", "(50.00 $)", "1 250,00 €", "12.5 %").
bool isFigure(const QString &text);
// Figures in an imported table never break inside their cell: their paragraphs do not wrap, so
// the table layout gives their column at least their width. The first column, when others hold
// figures, takes what the other columns leave: the widths the source gives where everything
// fits, and the labels wrap first where a wide table does not.
void keepFiguresWhole(QTextTable *table);
// The first column of a table takes the width the others leave (see keepFiguresWhole).
void letFirstColumnGiveWay(QTextTable *table);

// ---- Pictures ----
// A placeholder picture for one that cannot be decoded: a framed grey box with a cross.
QImage placeholderImage(int width = 96, int height = 72);
// Adds image data (PNG, JPEG or anything Qt decodes) as a resource and returns the format of
// a picture of it; undecodable data gives the placeholder marked ImagePlaceholder.
QTextImageFormat addPicture(QTextDocument *doc, const QByteArray &data, double width = 0, double height = 0);

} // namespace textcore
