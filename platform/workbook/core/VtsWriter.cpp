// Writing .vts workbook files: the parts built in memory, zipped, and saved through a temporary
// file that replaces the target only when everything was written.
#include "platform/workbook/core/VtsFile.h"

#include "platform/workbook/core/VtsFormat.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/Formula.h"
#include "platform/workbook/core/Workbook.h"

#include <QHash>
#include <QSet>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <charconv>

namespace wb {

using namespace vts;

namespace {

// Text from std::to_chars ignores the locale, so the decimal mark is a point on any machine. It
// picks the shorter of plain and exponent form: 0.1 gives "0.1", but 100000 gives "1e+05". The
// longest double takes 24 characters, so the 64-byte buffer has room. No terminator is written,
// which is why the length comes from r.ptr.
QString numberText(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back exactly
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Gives alpha, red, green, blue as eight hex digits. The colour's own alpha is masked off and
// replaced with FF, and the padding to six digits keeps leading zeros: red 0, green 128, blue 255
// becomes "FF0080FF".
QString colorText(const QColor &c)
{
    return QStringLiteral("FF%1").arg(c.rgb() & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

// Two styles with equal keys share one entry in the style table. The QChar(1) separators keep
// neighbouring fields apart: without them "Arial1" at size 0 and "Arial" at size 10 would both
// start "Arial10". An invalid colour leaves its field empty, so it stays distinct from black,
// "FF000000".
QString styleKey(const CellStyle &s)
{
    return s.fontName + QChar(1) + numberText(s.fontSize) + QChar(1) + (s.bold ? '1' : '0') + QChar(1)
           + (s.color.isValid() ? colorText(s.color) : QString()) + QChar(1) + s.numberFormat;
}

// The same fields as styleKey without the number format, so styles that differ in their format
// alone share a font. It must cover what stylesXml writes inside <font>: a property written there
// but left out here would merge different fonts.
QString fontKey(const CellStyle &s)
{
    return s.fontName + QChar(1) + numberText(s.fontSize) + QChar(1) + (s.bold ? '1' : '0') + QChar(1)
           + (s.color.isValid() ? colorText(s.color) : QString());
}

// Collects the distinct styles while the sheets are written; stylesXml then writes them out. The
// ids are positions in the vectors and are already in the sheet XML by then, so entries may be
// appended but not removed or reordered.
struct StyleTable {
    std::vector<CellStyle> xfs;  // 0 is the default style
    QHash<QString, int> xfIndex;
    std::vector<CellStyle> fonts; // one representative per distinct font
    QHash<QString, int> fontIndex;
    // The position fixes the id: the first custom code gets 164, the second 165. Ids below 164 are
    // left to the format's built-in number formats.
    QStringList codes;            // custom number formats, id 164 + index
    QHash<QString, int> codeIndex;

    QHash<const CellStyle *, int> byAddress; // the workbook's styles stay put while it is written

    // The default style goes in first so that it takes xf 0 and font 0. writeCell leaves out the
    // style attribute for xf 0, and the base format in stylesXml refers to font 0.
    StyleTable()
    {
        add(CellStyle());
    }
    // A shortcut in front of add: building the text key for each cell would be slow, so a style
    // object met before is found by its address. The caller must pass a reference to the stored
    // style, not to a temporary, since a reused address would return another style's id.
    int addCellStyle(const CellStyle &s)
    {
        auto it = byAddress.constFind(&s);
        if (it != byAddress.constEnd())
            return *it;
        const int id = add(s);
        byAddress.insert(&s, id);
        return id;
    }
    // Returns the id of an equal style if there is one, otherwise appends the style and registers
    // its font and number format where they are new. Two style objects at different addresses with
    // the same content end up with one id here.
    int add(const CellStyle &s)
    {
        const QString key = styleKey(s);
        auto it = xfIndex.constFind(key);
        if (it != xfIndex.constEnd())
            return *it;
        const QString fk = fontKey(s);
        if (!fontIndex.contains(fk)) {
            fontIndex.insert(fk, int(fonts.size()));
            fonts.push_back(s);
        }
        // "General" and an empty code both mean format 0 and need no entry. Other codes get a
        // custom id even if a built-in one exists: "0.00" as the first code is stored under 164.
        if (s.numberFormat != QLatin1String("General") && !s.numberFormat.isEmpty() && !codeIndex.contains(s.numberFormat)) {
            codeIndex.insert(s.numberFormat, int(codes.size()));
            codes << s.numberFormat;
        }
        const int id = int(xfs.size());
        xfIndex.insert(key, id);
        xfs.push_back(s);
        return id;
    }
    // A code that add did not register, "General" and the empty code among them, yields 0, the
    // general format.
    int numFmtId(const QString &code) const
    {
        auto it = codeIndex.constFind(code);
        return it == codeIndex.constEnd() ? 0 : 164 + *it;
    }
};

// Declares the type of the package's parts. The part names must match those under which
// writeVtsBytes adds them, with sheets counted from 1: for two sheets, sheet1.xml and sheet2.xml.
QByteArray contentTypes(int sheets)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Types"));
    w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
    w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
    w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
    auto over = [&](const QString &part, const QString &type) {
        // Attributes written after writeEmptyElement still belong to that element, which is closed
        // when the next one starts.
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), part);
        w.writeAttribute(QStringLiteral("ContentType"), type);
    };
    over(QStringLiteral("/xl/workbook.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    for (int i = 1; i <= sheets; ++i)
        over(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i),
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    over(QStringLiteral("/xl/styles.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
    over(QStringLiteral("/xl/sharedStrings.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"));
    // Closes the elements that are still open, here <Types>, before it ends the document. The
    // other part builders rely on this for their root element too.
    w.writeEndDocument();
    return out;
}

// Ids follow from the position in the list, so the order is part of the contract: the workbook
// part refers to its sheets by these ids.
QByteArray relsXml(const std::vector<std::pair<QString, QString>> &rels) // (type, target), ids rId1..
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Relationships"));
    w.writeDefaultNamespace(QString::fromLatin1(NsPkgRel));
    int id = 1;
    for (const auto &[type, target] : rels) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
        w.writeAttribute(QStringLiteral("Type"), type);
        w.writeAttribute(QStringLiteral("Target"), target);
    }
    w.writeEndDocument();
    return out;
}

// Must run after the sheets have been written, because they fill the table. The sections follow
// the order the schema prescribes: number formats, fonts, fills, borders, base formats, cell
// formats, named styles.
QByteArray stylesXml(const StyleTable &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("styleSheet"));
    w.writeDefaultNamespace(QString::fromLatin1(NsMain));
    if (!t.codes.isEmpty()) {
        w.writeStartElement(QStringLiteral("numFmts"));
        w.writeAttribute(QStringLiteral("count"), QString::number(t.codes.size()));
        for (int i = 0; i < t.codes.size(); ++i) {
            w.writeEmptyElement(QStringLiteral("numFmt"));
            // The same 164 + index as in numFmtId; the two must agree, or cells would point to the
            // wrong format code.
            w.writeAttribute(QStringLiteral("numFmtId"), QString::number(164 + i));
            w.writeAttribute(QStringLiteral("formatCode"), t.codes.at(i));
        }
        w.writeEndElement();
    }
    w.writeStartElement(QStringLiteral("fonts"));
    w.writeAttribute(QStringLiteral("count"), QString::number(t.fonts.size()));
    for (const CellStyle &f : t.fonts) {
        w.writeStartElement(QStringLiteral("font"));
        if (f.bold)
            w.writeEmptyElement(QStringLiteral("b"));
        w.writeEmptyElement(QStringLiteral("sz"));
        w.writeAttribute(QStringLiteral("val"), numberText(f.fontSize));
        // Without a valid colour the element is left out, and the reader applies its own default
        // text colour.
        if (f.color.isValid()) {
            w.writeEmptyElement(QStringLiteral("color"));
            w.writeAttribute(QStringLiteral("rgb"), colorText(f.color));
        }
        w.writeEmptyElement(QStringLiteral("name"));
        w.writeAttribute(QStringLiteral("val"), f.fontName);
        w.writeEndElement();
    }
    w.writeEndElement();
    // Fills and borders: the two fills and one border every reader expects.
    w.writeStartElement(QStringLiteral("fills"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (const char *pattern : {"none", "gray125"}) {
        w.writeStartElement(QStringLiteral("fill"));
        w.writeEmptyElement(QStringLiteral("patternFill"));
        w.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("borders"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("border"));
    for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
        w.writeEmptyElement(QString::fromLatin1(side));
    w.writeEndElement();
    w.writeEndElement();
    // One base format, which the xfId 0 of the cell formats and of the "Normal" style below points
    // to.
    w.writeStartElement(QStringLiteral("cellStyleXfs"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("xf"));
    w.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("cellXfs"));
    w.writeAttribute(QStringLiteral("count"), QString::number(t.xfs.size()));
    // Written in table order, since the style number in a cell is the position of its <xf> in this
    // list.
    for (const CellStyle &s : t.xfs) {
        w.writeEmptyElement(QStringLiteral("xf"));
        const int fmt = t.numFmtId(s.numberFormat);
        w.writeAttribute(QStringLiteral("numFmtId"), QString::number(fmt));
        // The font is looked up by the key under which add registered it. Each style in xfs went
        // through add, so the lookup finds its entry and does not fall back to 0.
        w.writeAttribute(QStringLiteral("fontId"), QString::number(t.fontIndex.value(fontKey(s))));
        w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        if (fmt != 0)
            w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("cellStyles"));
    w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("cellStyle"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The distinct texts of the whole workbook in order of first use. A cell stores the position in
// the list, so the list may grow but must not be reordered once a cell has been written.
struct StringTable {
    QStringList list;
    QHash<QString, int> index;
    // Cells holding the same text usually share one buffer: a text seen before is found by its
    // buffer, without hashing it again (a long text in many cells is hashed once).
    QHash<const QChar *, int> byBuffer;
    // Looks by buffer first, then by content, and appends the text if both miss. With "yes", "no",
    // "yes" the results are 0, 1, 0, and the list holds two texts.
    int add(const QString &s)
    {
        // An empty text has no buffer of its own to recognise it by, so it goes straight to the
        // lookup by content.
        const QChar *buffer = s.isEmpty() ? nullptr : s.constData();
        if (buffer) {
            auto b = byBuffer.constFind(buffer);
            // The address alone does not decide: the entry counts only if the length agrees as
            // well. Otherwise the text is looked up by content and the entry for this address is
            // replaced below.
            if (b != byBuffer.constEnd() && list.at(*b).size() == s.size())
                return *b;
        }
        auto it = index.constFind(s);
        int i;
        if (it != index.constEnd()) {
            i = *it;
        } else {
            i = int(list.size());
            index.insert(s, i);
            list << s;
        }
        // Also done for a text found by content, so a second buffer holding the same text is
        // hashed once and then found by its address.
        if (buffer)
            byBuffer.insert(buffer, i);
        return i;
    }
};

// Writes an attribute before the characters, so it must be called directly after the start
// element, before anything else is written into it.
void writeText(QXmlStreamWriter &w, const QString &s)
{
    // Readers may drop white space at the ends of a text unless it is marked as preserved: "
    // total" would come back as "total".
    if (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace() || s.contains('\n')))
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.writeCharacters(escapeText(s));
}

// <dimension>, <sheetFormatPr> and <cols>: what comes before the cells.
void writeSheetFormat(QXmlStreamWriter &w, const Sheet &sheet)
{
    // Rows count from 1, so 0 means a sheet without cells, for which there is no range to give.
    // The range starts at A1 even if the first used cell lies further in.
    if (sheet.lastRow() > 0) {
        w.writeEmptyElement(QStringLiteral("dimension"));
        w.writeAttribute(QStringLiteral("ref"), QStringLiteral("A1:") + cellName(sheet.lastRow(), sheet.lastColumn()));
    }
    w.writeEmptyElement(QStringLiteral("sheetFormatPr"));
    // The format requires this attribute, so 12.75 stands in when the sheet sets no height.
    // customHeight is then left out, which tells the reader that the height was not chosen by the
    // user.
    w.writeAttribute(QStringLiteral("defaultRowHeight"),
                     numberText(sheet.defaultRowHeight() > 0 ? sheet.defaultRowHeight() : 12.75));
    if (sheet.defaultRowHeight() > 0)
        w.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
    if (sheet.defaultColumnWidth() > 0)
        w.writeAttribute(QStringLiteral("defaultColWidth"), numberText(sheet.defaultColumnWidth()));
    if (!sheet.columnWidths().empty()) {
        w.writeStartElement(QStringLiteral("cols"));
        for (const auto &[c, width] : sheet.columnWidths()) {
            // A column without a positive width gets no entry and so takes the sheet's default
            // width.
            if (width <= 0)
                continue;
            w.writeEmptyElement(QStringLiteral("col"));
            w.writeAttribute(QStringLiteral("min"), QString::number(c));
            w.writeAttribute(QStringLiteral("max"), QString::number(c));
            w.writeAttribute(QStringLiteral("width"), numberText(width));
            w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        w.writeEndElement();
    }
}

// <f>: a formula read from a file as it was stored (a shared formula's cell refers to its first
// cell while that still holds the shared text), another with the prefixes of newer functions.
void writeFormula(QXmlStreamWriter &w, const CellView &c, QSet<QString> &sharedWritten)
{
    const StoredFormula *st = c.stored;
    if (!st) {
        w.writeTextElement(QStringLiteral("f"), escapeText(storedFormulaText(c.formula)));
        return;
    }
    // A shared formula without an index could not be referred to by other cells, so it does not
    // count as shared here.
    const bool shared = st->type == QLatin1String("shared") && !st->sharedIndex.isEmpty();
    // Relies on the first cell coming before its dependants in cell order. If that cell was
    // edited, it no longer carries the stored formula and its index is not in sharedWritten; a
    // reference to it would lead nowhere, so this cell writes its own text as an ordinary formula.
    if (shared && st->sharedChild && !sharedWritten.contains(st->sharedIndex)) {
        w.writeTextElement(QStringLiteral("f"), escapeText(st->text)); // its first cell was changed
        return;
    }
    w.writeStartElement(QStringLiteral("f"));
    if (!st->type.isEmpty() && (shared || !st->sharedChild))
        w.writeAttribute(QStringLiteral("t"), st->type);
    // The range and the text belong to the first cell. A dependent cell carries just the type and
    // the index, as in <f t="shared" si="0"/>.
    if (!st->ref.isEmpty() && !st->sharedChild)
        w.writeAttribute(QStringLiteral("ref"), st->ref);
    if (shared) {
        w.writeAttribute(QStringLiteral("si"), st->sharedIndex);
        // From here on, later cells with this index may refer to it instead of writing their text.
        if (!st->sharedChild)
            sharedWritten.insert(st->sharedIndex);
    }
    if (!st->sharedChild)
        w.writeCharacters(escapeText(st->text));
    w.writeEndElement();
}

// One <c>: its type, formula and value.
void writeCell(QXmlStreamWriter &w, const CellView &c, int xf, StringTable &strings, QSet<QString> &sharedWritten)
{
    const bool hasFormula = !c.formula.isEmpty();
    w.writeStartElement(QStringLiteral("c"));
    w.writeAttribute(QStringLiteral("r"), cellName(c.row, c.col));
    // Style 0 is what a reader assumes when the attribute is missing, so leaving it out keeps the
    // file smaller.
    if (xf)
        w.writeAttribute(QStringLiteral("s"), QString::number(xf));
    const Value &v = c.value;
    // The value type is handled in two passes because XML attributes must be written before the
    // child elements, and the formula must come before the value. Numbers are the default type and
    // need no attribute.
    switch (v.type()) {
    case Value::Type::Text:
        // A formula's text result is stored in the cell itself as "str"; a constant text is stored
        // as "s", an index into the shared strings. The value written below must make the same
        // choice.
        w.writeAttribute(QStringLiteral("t"), hasFormula ? QStringLiteral("str") : QStringLiteral("s"));
        break;
    case Value::Type::Boolean:
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
        break;
    case Value::Type::Error:
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("e"));
        break;
    default:
        break;
    }
    if (hasFormula)
        writeFormula(w, c, sharedWritten);
    switch (v.type()) {
    case Value::Type::Number:
        w.writeTextElement(QStringLiteral("v"), numberText(v.number()));
        break;
    case Value::Type::Text:
        if (hasFormula) {
            w.writeStartElement(QStringLiteral("v"));
            writeText(w, v.text());
            w.writeEndElement();
        } else {
            w.writeTextElement(QStringLiteral("v"), QString::number(strings.add(v.text())));
        }
        break;
    case Value::Type::Boolean:
        w.writeTextElement(QStringLiteral("v"), v.boolean() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case Value::Type::Error:
        w.writeTextElement(QStringLiteral("v"), errorText(v.error()));
        break;
    // A cell with a style or formula but no value gets no <v>.
    case Value::Type::Empty:
        break;
    }
    w.writeEndElement();
}

// <sheetData>: the rows in order, with their heights; rows that only carry a height come out
// as empty rows in their place.
void writeSheetData(QXmlStreamWriter &w, const Sheet &sheet, StyleTable &styles, StringTable &strings)
{
    w.writeStartElement(QStringLiteral("sheetData"));
    // A new set for each sheet, because shared formula indexes are numbered per sheet: index 0
    // here has nothing to do with index 0 on the next one.
    QSet<QString> sharedWritten; // shared formulas whose first cell is written as such
    const auto &heights = sheet.rowHeights();
    auto nextHeight = heights.begin();
    // The row whose element is open, or 0 for none; rows count from 1, so 0 is free for this.
    int openRow = 0;
    auto openRowElement = [&](int r) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("r"), QString::number(r));
        // Looked up by row number because nextHeight has already moved past this row when a row
        // with cells is opened.
        auto h = heights.find(r);
        if (h != heights.end() && h->second > 0) {
            w.writeAttribute(QStringLiteral("ht"), numberText(h->second));
            w.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
        }
        openRow = r;
    };
    // Writes the height-only rows before row r. With heights for rows 2, 5 and 9 and cells in rows
    // 3 and 5, row 2 is written before row 3, row 5 gets its height along with its cells, and row
    // 9 follows at the end. An open row must be closed first, since rows cannot nest.
    auto flushHeightsBefore = [&](int r) {
        while (nextHeight != heights.end() && nextHeight->first < r) {
            if (nextHeight->first != openRow && nextHeight->second > 0) {
                openRowElement(nextHeight->first);
                w.writeEndElement();
                openRow = 0;
            }
            ++nextHeight;
        }
    };
    // Depends on the cells arriving row by row in ascending order: a row that came back later
    // would be opened a second time, and heights already passed would not be written again.
    sheet.forEachCell([&](const CellView &c) {
        if (c.row != openRow) {
            if (openRow)
                w.writeEndElement();
            openRow = 0;
            flushHeightsBefore(c.row);
            // This row's height goes on the element opened next; without the step a later flush
            // would write the row again as an empty one.
            if (nextHeight != heights.end() && nextHeight->first == c.row)
                ++nextHeight;
            openRowElement(c.row);
        }
        const int xf = styles.addCellStyle(c.style);
        // Such a cell holds nothing a reader would miss. The style id has to be known first, as an
        // empty cell with another style must still be written.
        if (c.value.isEmpty() && c.formula.isEmpty() && xf == 0)
            return;
        writeCell(w, c, xf, strings, sharedWritten);
    });
    if (openRow)
        w.writeEndElement();
    openRow = 0;
    // One past the last row, so that heights up to and including MaxRows are written after the
    // last cell.
    flushHeightsBefore(MaxRows + 1);
    w.writeEndElement(); // sheetData
}

// <printOptions>, <pageMargins> and <headerFooter>.
void writePrintSetup(QXmlStreamWriter &w, const PrintSetup &ps)
{
    if (ps.gridLines) {
        w.writeEmptyElement(QStringLiteral("printOptions"));
        w.writeAttribute(QStringLiteral("gridLines"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("gridLinesSet"), QStringLiteral("1"));
    }
    w.writeEmptyElement(QStringLiteral("pageMargins"));
    w.writeAttribute(QStringLiteral("left"), numberText(ps.leftMargin));
    w.writeAttribute(QStringLiteral("right"), numberText(ps.rightMargin));
    w.writeAttribute(QStringLiteral("top"), numberText(ps.topMargin));
    w.writeAttribute(QStringLiteral("bottom"), numberText(ps.bottomMargin));
    w.writeAttribute(QStringLiteral("header"), numberText(ps.headerMargin));
    w.writeAttribute(QStringLiteral("footer"), numberText(ps.footerMargin));
    // The element is written only if there is a header or a footer to put in it.
    if (!ps.header.isEmpty() || !ps.footer.isEmpty()) {
        w.writeStartElement(QStringLiteral("headerFooter"));
        if (!ps.header.isEmpty()) {
            w.writeStartElement(QStringLiteral("oddHeader"));
            writeText(w, ps.header);
            w.writeEndElement();
        }
        if (!ps.footer.isEmpty()) {
            w.writeStartElement(QStringLiteral("oddFooter"));
            writeText(w, ps.footer);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

// Besides returning the sheet's XML it adds the styles and texts it meets to the shared tables, so
// the ids in it are valid only together with the styles and strings parts built from those same
// tables. The schema fixes the order: format and columns, cells, then print setup.
QByteArray sheetXml(const Sheet &sheet, StyleTable &styles, StringTable &strings)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("worksheet"));
    w.writeDefaultNamespace(QString::fromLatin1(NsMain));
    w.writeNamespace(QString::fromLatin1(NsRel), QStringLiteral("r"));
    writeSheetFormat(w, sheet);
    writeSheetData(w, sheet, styles, strings);
    writePrintSetup(w, sheet.printSetup());
    w.writeEndDocument();
    return out;
}

} // namespace

// Builds the whole package in memory. On failure it returns an empty array and sets the error, and
// writeVtsFile takes an empty result as failure.
QByteArray writeVtsBytes(const Workbook &book, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    VtsPackageWriter pkg;
    StyleTable styles;
    StringTable strings;
    const int n = book.sheetCount();
    // The counts known in advance are checked before the costly work of writing the sheets.
    if (book.definedNames().size() > size_t(MaxDefinedNames)) {
        *error = QStringLiteral("more defined names than a workbook may have");
        return {};
    }
    if (n > MaxSheets) {
        *error = QStringLiteral("%1 sheets, more than the %2 a workbook may have").arg(n).arg(MaxSheets);
        return {};
    }
    // The sheets are built first because this fills the style and string tables, but they are
    // added to the package further down, after the workbook part.
    std::vector<QByteArray> sheetParts;
    for (int i = 0; i < n; ++i)
        sheetParts.push_back(sheetXml(*book.sheet(i), styles, strings));

    pkg.add(QStringLiteral("[Content_Types].xml"), contentTypes(n));
    pkg.add(QStringLiteral("_rels/.rels"), relsXml({{QString::fromLatin1(RelOffice), QStringLiteral("xl/workbook.xml")}}));

    QByteArray bookXml;
    {
        QXmlStreamWriter w(&bookXml);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("workbook"));
        w.writeDefaultNamespace(QString::fromLatin1(NsMain));
        w.writeNamespace(QString::fromLatin1(NsRel), QStringLiteral("r"));
        if (book.date1904()) {
            w.writeEmptyElement(QStringLiteral("workbookPr"));
            w.writeAttribute(QStringLiteral("date1904"), QStringLiteral("1"));
        }
        w.writeStartElement(QStringLiteral("sheets"));
        for (int i = 0; i < n; ++i) {
            w.writeEmptyElement(QStringLiteral("sheet"));
            w.writeAttribute(QStringLiteral("name"), escapeText(book.sheet(i)->name()));
            // sheetId and the relationship id both count from 1 and follow the sheet order. The
            // relationship list below starts with the sheets in that order, so rId2 leads to
            // sheet2.xml.
            w.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
            w.writeAttribute(QString::fromLatin1(NsRel), QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
        }
        w.writeEndElement();
        if (!book.definedNames().empty()) {
            w.writeStartElement(QStringLiteral("definedNames"));
            for (const DefinedName &dn : book.definedNames()) {
                w.writeStartElement(QStringLiteral("definedName"));
                w.writeAttribute(QStringLiteral("name"), escapeText(dn.name));
                // localSheetId counts from 0, unlike sheetId: a name local to the second sheet has
                // 1 here. A negative sheet means the name is valid in the whole workbook, which is
                // expressed by leaving the attribute out.
                if (dn.sheet >= 0)
                    w.writeAttribute(QStringLiteral("localSheetId"), QString::number(dn.sheet));
                if (dn.hidden)
                    w.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
                w.writeCharacters(escapeText(dn.formula));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        // Other programs recompute on opening; the cached values are there for quick display.
        w.writeEmptyElement(QStringLiteral("calcPr"));
        w.writeAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        w.writeEndDocument();
    }
    pkg.add(QStringLiteral("xl/workbook.xml"), bookXml);
    // Sheets must come first to match the ids given above. With three sheets they take rId1 to
    // rId3, the styles rId4 and the shared strings rId5. Targets are relative to the xl folder.
    std::vector<std::pair<QString, QString>> rels;
    for (int i = 0; i < n; ++i)
        rels.emplace_back(QString::fromLatin1(RelSheet), QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
    rels.emplace_back(QString::fromLatin1(RelStyles), QStringLiteral("styles.xml"));
    rels.emplace_back(QString::fromLatin1(RelStrings), QStringLiteral("sharedStrings.xml"));
    pkg.add(QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml(rels));
    for (int i = 0; i < n; ++i)
        pkg.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetParts[size_t(i)]);
    pkg.add(QStringLiteral("xl/styles.xml"), stylesXml(styles));

    QByteArray sst;
    {
        QXmlStreamWriter w(&sst);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("sst"));
        w.writeDefaultNamespace(QString::fromLatin1(NsMain));
        w.writeAttribute(QStringLiteral("uniqueCount"), QString::number(strings.list.size()));
        // Written in list order, because cells refer to a text by its position here.
        for (const QString &s : strings.list) {
            w.writeStartElement(QStringLiteral("si"));
            w.writeStartElement(QStringLiteral("t"));
            writeText(w, s);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndDocument();
    }
    pkg.add(QStringLiteral("xl/sharedStrings.xml"), sst);
    // These two counts are known only once the sheets have been written, so they cannot be checked
    // at the top with the others.
    if (strings.list.size() > MaxSharedStrings || styles.xfs.size() > size_t(MaxStyles)) {
        *error = QStringLiteral("more distinct texts or cell styles than a workbook may have");
        return {};
    }
    if (!pkg.withinReaderLimits(error))
        return {};
    QByteArray bytes = pkg.finish(error);
    // The final size is known only after zipping. The shift by 20 turns bytes into megabytes for
    // the message.
    if (bytes.size() > MaxFileSize) {
        *error = QStringLiteral("the file would be larger than the %1 MB a workbook may have").arg(MaxFileSize >> 20);
        return {};
    }
    return bytes;
}

// The bytes are complete before the target is touched, so a workbook that cannot be built leaves
// an existing file as it was.
bool writeVtsFile(const Workbook &book, const QString &path, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    // Kept apart from the caller's error so that the reason can be put into a message that also
    // names the path.
    QString why;
    const QByteArray bytes = writeVtsBytes(book, &why);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("cannot write workbook %1: %2").arg(path, why);
        return false;
    }
    // QSaveFile writes to a temporary file and leaves the target alone until commit; returning
    // early without it discards the temporary file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write workbook %1: %2").arg(path, f.errorString());
        return false;
    }
    // A short write (a full disk) sets no error of its own: without this check the truncated
    // temporary file would be renamed over the good one.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        // Taken before cancelWriting so that the message reports the cause of the failed write and
        // not the cancelling.
        const QString reason = f.error() != QFileDevice::NoError
                                   ? f.errorString()
                                   : QStringLiteral("only part of the file could be written (is the disk full?)");
        f.cancelWriting();
        *error = QStringLiteral("cannot write workbook %1: %2").arg(path, reason);
        return false;
    }
    // Here the temporary file replaces the target. This can still fail, for example if the target
    // may not be overwritten, so success is reported only after it.
    if (!f.commit()) {
        *error = QStringLiteral("cannot write workbook %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace wb
