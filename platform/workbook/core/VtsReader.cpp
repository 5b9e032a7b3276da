// Reading .vts workbook files: the package's parts in turn (relationships, workbook, shared
// strings, styles, sheets), one function per element. Sheets have two front ends: a quick one
// for the plain XML that spreadsheet programs write, and Qt's general XML reader for the rest.
#include "platform/workbook/core/VtsFile.h"

#include "platform/workbook/core/VtsFormat.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/VtsXml.h"
#include "platform/workbook/core/Workbook.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <deque>

namespace wb {

using namespace vts;

namespace {

// The codes of the built-in formats as an English (United States) spreadsheet shows them.
QString builtinFormat(int id)
{
    // readStyles asks here for ids the file does not define itself. Ids without a case, such as 5
    // or 30, fall back to General.
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/??");
    case 14: return QStringLiteral("m/d/yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yyyy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("General");
    }
}

// Directory part of a package name ("xl/workbook.xml" -> "xl/").
QString partDir(const QString &part)
{
    // A name without a slash sits at the package root and gives an empty folder.
    const int slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Resolves a relationship target against the folder of the part that names it.
QString resolveTarget(const QString &base, const QString &target)
{
    // Works on path segments: base "xl/" with "../docProps/app.xml" gives "docProps/app.xml". A
    // leading slash starts from the package root and drops the base, and ".." at the root is
    // ignored. The result has no leading slash, like the entry names it is looked up by.
    QString t = target;
    QStringList parts;
    if (t.startsWith('/')) {
        t = t.mid(1);
    } else {
        parts = base.split('/', Qt::SkipEmptyParts);
    }
    for (const QString &seg : t.split('/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".."))
            { if (!parts.isEmpty()) parts.removeLast(); }
        else if (seg != QLatin1String("."))
            parts << seg;
    }
    return parts.join('/');
}

// One relationship as readRels stores it; the target is already a full part name, resolved against
// the folder it was given.
struct Rel {
    QString type;
    QString target;
};

QString xmlError(const QString &part, const QXmlStreamReader &x)
{
    return QStringLiteral("damaged part %1 (line %2: %3)").arg(part).arg(x.lineNumber()).arg(x.errorString());
}

// Fills rels by relationship id. A package without the .rels part is accepted and leaves rels as
// it is; later lookups then find nothing. When an id occurs twice, the last one wins.
bool readRels(VtsPackageReader &pkg, const QString &relsPart, const QString &base,
              QHash<QString, Rel> *rels, QString *error)
{
    if (!pkg.contains(relsPart))
        return true;
    QByteArray data;
    if (!pkg.read(relsPart, &data, error))
        return false;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            // External targets lie outside the package and are not part names, so they are left
            // out; a sheet that refers to one is then refused by sheetElement.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels->insert(a.value(QLatin1String("Id")).toString(),
                         {a.value(QLatin1String("Type")).toString(),
                          resolveTarget(base, a.value(QLatin1String("Target")).toString())});
        }
    }
    // atEnd is also true after a parse error, so the end of the loop alone does not show that the
    // part was well formed.
    if (x.hasError()) {
        *error = xmlError(relsPart, x);
        return false;
    }
    return true;
}

// The relationship id of an element (r:id whatever the prefix).
QString relId(const QXmlStreamAttributes &a)
{
    // The file chooses the prefix, so the match is on the local name, and the namespace test keeps
    // out a plain id attribute. The fallback looks for the name exactly as written.
    for (const auto &attr : a)
        if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
            return attr.value().toString();
    return a.value(QLatin1String("r:id")).toString();
}

// Text of a string item: <t> directly or the <t> of its runs; phonetic runs are skipped.
QString readStringItem(QXmlStreamReader &x)
{
    // Expects x on the item's start tag and returns once its end tag has been read; the starting
    // depth of 1 stands for the item itself. It serves <si> here and <is> in readSheetGeneral.
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // For <t>, readElementText below reads the end tag as well, so this increase is taken
            // back at once.
            ++depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = true;
            else if (x.name() == QLatin1String("t") && !phonetic)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements), --depth;
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = false;
        }
    }
    return text;
}

// Appends one entry per <si>, empty items included, because cells refer to strings by position.
// The texts stay escaped; readVtsBytes decodes the whole list afterwards.
bool readSharedStrings(VtsPackageReader &pkg, const QString &part, QStringList *out, QString *error)
{
    QByteArray data;
    if (!pkg.read(part, &data, error))
        return false;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            if (out->size() >= MaxSharedStrings) {
                *error = QStringLiteral("too many strings in %1").arg(part);
                return false;
            }
            out->append(readStringItem(x));
        }
    }
    if (x.hasError()) {
        *error = xmlError(part, x);
        return false;
    }
    return true;
}

QColor readColor(const QXmlStreamAttributes &a)
{
    const QString rgb = a.value(QLatin1String("rgb")).toString();
    // Eight digits are alpha and colour, six are colour alone. The last six count, so "FF336699"
    // and "336699" give the same opaque colour.
    if (rgb.size() == 8 || rgb.size() == 6) {
        bool ok = false;
        const uint v = rgb.right(6).toUInt(&ok, 16);
        if (ok)
            return QColor(QRgb(v));
    }
    return QColor(); // theme and indexed colours: automatic
}

// One <font> of the styles part; the initial values stand in for child elements the file leaves
// out.
struct FontRec {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    QColor color;
};

// Builds the table that a cell's s attribute indexes: one CellStyle per <xf> of cellXfs, in file
// order. The part is gone through once and formats and fonts are looked up on the spot, so the
// code relies on numFmts and fonts coming before cellXfs, as the format orders them.
bool readStyles(VtsPackageReader &pkg, const QString &part, std::vector<CellStyle> *xfs, QString *error)
{
    QByteArray data;
    if (!pkg.read(part, &data, error))
        return false;
    QHash<int, QString> numFmts;
    std::vector<FontRec> fonts;
    QXmlStreamReader x(data);
    // The same element names occur in several lists: <xf> also in cellStyleXfs, <font> also in
    // dxfs. Taking those in would shift the indexes, so the current section decides which records
    // count.
    enum { None, Fonts, CellXfs } section = None;
    FontRec *font = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            const auto a = x.attributes();
            if (n == QLatin1String("numFmt")) {
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("fonts")) {
                section = Fonts;
            } else if (n == QLatin1String("cellXfs")) {
                section = CellXfs;
            } else if (n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs") || n == QLatin1String("cellStyles")) {
                section = None;
            } else if (section == Fonts && n == QLatin1String("font")) {
                if (fonts.size() >= size_t(MaxStyles)) {
                    *error = QStringLiteral("too many fonts in %1").arg(part);
                    return false;
                }
                fonts.emplace_back();
                // Points into the vector, which may move its elements when it grows. That is
                // harmless because an emplace_back is followed at once by a new assignment, and
                // </font> clears the pointer.
                font = &fonts.back();
            } else if (section == Fonts && font) {
                // For bold, the bare element <b/> counts as true, as do the values "1" and "true";
                // another value turns it off.
                if (n == QLatin1String("name"))
                    font->name = a.value(QLatin1String("val")).toString();
                else if (n == QLatin1String("sz"))
                    font->size = a.value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("b"))
                    font->bold = a.value(QLatin1String("val")).isEmpty() || a.value(QLatin1String("val")) == QLatin1String("1")
                                 || a.value(QLatin1String("val")) == QLatin1String("true");
                else if (n == QLatin1String("color"))
                    font->color = readColor(a);
            } else if (section == CellXfs && n == QLatin1String("xf")) {
                if (xfs->size() >= size_t(MaxStyles)) {
                    *error = QStringLiteral("too many cell styles in %1").arg(part);
                    return false;
                }
                CellStyle s;
                const int fmtId = a.value(QLatin1String("numFmtId")).toInt();
                // A definition in the file takes precedence over the built-in code of the same id.
                // A missing numFmtId reads as 0, which is General unless the file redefines it.
                s.numberFormat = numFmts.contains(fmtId) ? numFmts.value(fmtId) : builtinFormat(fmtId);
                const int fontId = a.value(QLatin1String("fontId")).toInt();
                // An index outside the font table leaves the font defaults of CellStyle in place.
                // A missing fontId reads as 0, the first font.
                if (fontId >= 0 && size_t(fontId) < fonts.size()) {
                    const FontRec &f = fonts[size_t(fontId)];
                    s.fontName = f.name.isEmpty() ? QStringLiteral("Arial") : f.name;
                    // A size of 0, a negative one or one from 1000 up is ignored and the default
                    // size stays.
                    if (f.size > 0 && f.size < 1000)
                        s.fontSize = f.size;
                    s.bold = f.bold;
                    s.color = f.color;
                }
                // Pushed even when the font or format was not found, so that positions keep
                // matching the indexes cells use.
                xfs->push_back(s);
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("cellXfs"))
                section = None;
            if (x.name() == QLatin1String("font"))
                font = nullptr;
        }
    }
    if (x.hasError()) {
        *error = xmlError(part, x);
        return false;
    }
    return true;
}

// An empty string counts as blank; SheetReader::cell uses this to tell a formula that brings its
// text from one that does not.
bool isBlank(const QString &s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// Formula text as the model takes it: newer-function prefixes of other programs removed.
QString cleanFormula(const QString &f)
{
    // Text without a prefix is returned untouched. Otherwise "_xlfn._xlws.SORT(A1:A3)" becomes
    // "SORT(A1:A3)".
    if (!f.contains(QLatin1String("_xl")))
        return f;
    QString s = f;
    s.remove(QLatin1String("_xlfn."));
    s.remove(QLatin1String("_xlws."));
    return s;
}

// The cell that carries the text of a shared formula. Its position is the origin from which the
// text is shifted for other cells of the group.
struct SharedFormula {
    int row, col;
    QString text; // as stored
};

// What one <c> element holds, as UTF-8; both XML front ends fill it.
struct CellData {
    // Owned strings, so the content does not depend on a front end's buffers; one object is
    // cleared and reused from cell to cell. hasV, hasF and hasInline record that the element was
    // present, which an empty string could not show.
    std::string ref, type, v, f, fType, fSi, fRef, inlineText;
    int s = 0;
    bool hasV = false, hasF = false, hasInline = false;
    void clear()
    {
        ref.clear(); type.clear(); v.clear(); f.clear(); fType.clear(); fSi.clear(); fRef.clear(); inlineText.clear();
        s = 0;
        hasV = hasF = hasInline = false;
    }
};

// Parses the complete text with from_chars, which ignores the locale but takes neither outer
// spaces nor a leading plus, so those are stripped first. Leftover characters, overflow ("1e999"),
// "inf" and "nan" give false. *out may have changed by then ("12x" leaves 12), so callers must
// look at the result before using it.
bool parseDoubleUtf8(std::string_view s, double *out)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*out);
}

// More lenient than parseDoubleUtf8: "12x" gives 12, while empty, non-numeric or overflowing text
// gives 0. The callers treat 0 as absent or out of range.
int parseIntUtf8(std::string_view s)
{
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

// "B4" (no '$', as the format writes cell addresses); false when malformed or off the sheet.
bool parseRefUtf8(std::string_view s, int *row, int *col)
{
    // Letters work as digits from 1 to 26 in base 26: "AB12" gives 1, then 1 * 26 + 2 = 28 for the
    // column, and 12 for the row. The limits are tested digit by digit, so long input cannot
    // overflow. *row and *col are written on success alone.
    size_t i = 0;
    long c = 0, r = 0;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
        // The low five bits are 1 for both 'A' and 'a', and 26 for both 'Z' and 'z'.
        c = c * 26 + ((s[i] & 0x1f));
        if (c > MaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == s.size())
        return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        r = r * 10 + (s[i] - '0');
        if (r > MaxRows)
            return false;
    }
    if (r < 1)
        return false;
    *row = int(r);
    *col = int(c);
    return true;
}

// Empty text is false, so an attribute handed over as empty counts as switched off.
bool isTrue(std::string_view v)
{
    return v == "1" || v == "true";
}

// Applies sheet content to the model, whichever front end supplies it. The calls must come in
// document order, because row and col hold the last position and shared holds the formulas seen so
// far. One object serves one sheet, as shared formula indexes count per sheet, and what the
// references point to must outlive it.
struct SheetReader {
    Sheet &sheet;
    const QStringList &strings;
    const std::vector<CellStyle> &xfs;
    const QString &part;
    QString *error;
    std::vector<char> styleIsDefault;
    QHash<QString, SharedFormula> shared;
    int row = 0, col = 0;

    // Compares the styles with the default once per sheet, so that cell tests a flag instead of
    // comparing a full style each time.
    SheetReader(Sheet &sh, const QStringList &str, const std::vector<CellStyle> &x, const QString &p, QString *e)
        : sheet(sh), strings(str), xfs(x), part(p), error(e), styleIsDefault(x.size())
    {
        for (size_t i = 0; i < xfs.size(); ++i)
            styleIsDefault[i] = xfs[i] == CellStyle();
    }

    // Sets the message and returns false, so that a check can fail in a single statement.
    bool failWith(const QString &what)
    {
        *error = what;
        return false;
    }

    // Elements other than cells; `attr` gives an attribute's value by local name.
    template <typename Attr>
    bool element(std::string_view n, Attr attr)
    {
        // Elements not listed are ignored and count as success. Of those listed, only a row number
        // off the sheet stops the read.
        if (n == "sheetFormatPr")
            sheetFormatPr(attr);
        else if (n == "col")
            colElement(attr);
        else if (n == "row")
            return rowElement(attr);
        else if (n == "printOptions")
            printOptions(attr);
        else if (n == "pageMargins")
            pageMargins(attr);
        return true;
    }

    template <typename Attr> void sheetFormatPr(Attr attr)
    {
        // Values that do not parse or lie outside the ranges leave the sheet's defaults alone. The
        // height is taken only when customHeight is set as well.
        double v = 0;
        if (parseDoubleUtf8(attr("defaultColWidth"), &v) && v > 0 && v < 256)
            sheet.setDefaultColumnWidth(v);
        if (isTrue(attr("customHeight")) && parseDoubleUtf8(attr("defaultRowHeight"), &v) && v > 0 && v < 1000)
            sheet.setDefaultRowHeight(v);
    }

    template <typename Attr> void colElement(Attr attr)
    {
        // A missing or malformed min or max reads as 0 and fails the tests below; max is cut to
        // the sheet's width. For example, min 3 and max 5 set columns 3, 4 and 5, a run of 300
        // columns needs customWidth, and a run of 2000 is skipped either way.
        const int c1 = parseIntUtf8(attr("min"));
        const int c2 = std::min(parseIntUtf8(attr("max")), MaxColumns);
        double w = 0;
        // Long runs up to the sheet's end are the default width written out: not kept.
        if (c1 >= 1 && c2 >= c1 && c2 - c1 < 1024 && parseDoubleUtf8(attr("width"), &w) && w > 0 && w < 256
            && (isTrue(attr("customWidth")) || c2 - c1 < 256))
            for (int c = c1; c <= c2; ++c)
                sheet.setColumnWidth(c, w);
    }

    template <typename Attr> bool rowElement(Attr attr)
    {
        const std::string_view r = attr("r");
        // A row without r follows the previous one; the first becomes row 1 because the count
        // starts at 0. An r that is not a number reads as 0 and is refused by the range test.
        row = r.empty() ? row + 1 : parseIntUtf8(r);
        if (row < 1 || row > MaxRows)
            return failWith(QStringLiteral("row number out of range in %1").arg(part));
        // The next cell without an address then gets column 1, since cell raises col before using
        // it.
        col = 0;
        double h = 0;
        if (isTrue(attr("customHeight")) && parseDoubleUtf8(attr("ht"), &h) && h > 0 && h < 1000)
            sheet.setRowHeight(row, h);
        return true;
    }

    template <typename Attr> void printOptions(Attr attr)
    {
        // When the element is present but lacks gridLines, the lines are switched off.
        sheet.printSetup().gridLines = isTrue(attr("gridLines"));
    }

    template <typename Attr> void pageMargins(Attr attr)
    {
        PrintSetup &ps = sheet.printSetup();
        // Pairs the attribute names with the fields they fill. A margin that is missing,
        // malformed, negative or from 100 up leaves its field unchanged.
        const std::pair<const char *, double *> margins[] = {
            {"left", &ps.leftMargin},     {"right", &ps.rightMargin},   {"top", &ps.topMargin},
            {"bottom", &ps.bottomMargin}, {"header", &ps.headerMargin}, {"footer", &ps.footerMargin},
        };
        for (const auto &[name, field] : margins) {
            double v = 0;
            if (parseDoubleUtf8(attr(name), &v) && v >= 0 && v < 100)
                *field = v;
        }
    }

    // Works out position, value and formula first and writes to the sheet at the end, so a refused
    // cell leaves nothing of itself there. False ends the whole read, with the error already set.
    bool cell(const CellData &d)
    {
        if (!d.ref.empty()) {
            // An address also moves the running position: after C5, a cell without an address
            // lands in D5.
            if (!parseRefUtf8(d.ref, &row, &col)) {
                // Absolute marks and the like: the general parser decides.
                const auto pos = parseCellPos(toQString(d.ref));
                if (!pos)
                    return failWith(QStringLiteral("bad cell address \"%1\" in %2").arg(toQString(d.ref).left(40), part));
                row = pos->row;
                col = pos->col;
            }
        } else {
            // row is 0 until a <row> or an addressed cell has set it.
            if (row == 0)
                row = 1;
            if (++col > MaxColumns)
                return failWith(QStringLiteral("column out of range in %1").arg(part));
        }
        Value value;
        const std::string &t = d.type;
        if (t == "s") {
            if (d.hasV) {
                double idx = -1;
                // The index must be whole and inside the list: with 3 strings, 0 to 2 pass, while
                // 3, -1 and 1.5 fail the read. A cell without <v> keeps an empty value.
                if (!parseDoubleUtf8(d.v, &idx) || idx < 0 || idx >= strings.size() || idx != std::floor(idx))
                    return failWith(QStringLiteral("bad shared string index in %1").arg(part));
                value = Value::text(strings.at(qsizetype(idx)));
            }
        } else if (t == "inlineStr") {
            // A cell marked as inline but lacking <is> falls back to the text of <v>.
            value = Value::text(unescapeText(toQString(d.hasInline ? d.inlineText : d.v)));
        } else if (t == "str" || t == "d") {
            // Type "d", a date in ISO form, is kept as its text and not turned into a date number.
            if (d.hasV)
                value = Value::text(unescapeText(toQString(d.v)));
        } else if (t == "b") {
            if (d.hasV) {
                double b = 0;
                // A nonzero number or the word "true" gives true; other text gives false and is
                // not treated as an error.
                value = Value::boolean((parseDoubleUtf8(d.v, &b) && b != 0) || d.v == "true");
            }
        } else if (t == "e") {
            // An error name that errorFromText does not know becomes ErrorKind::Value, so an
            // unfamiliar one does not stop the read.
            if (d.hasV)
                value = Value::error(errorFromText(toQString(d.v).trimmed()).value_or(ErrorKind::Value));
        } else if (d.hasV) {
            double num = 0;
            // Cells without a type, or with one not listed above, end here. Their <v> must be a
            // finite number; even an empty <v> fails the read.
            if (!parseDoubleUtf8(d.v, &num))
                return failWith(QStringLiteral("bad number \"%1\" in %2").arg(toQString(d.v).left(40), part));
            value = Value::number(num);
        }

        // The formula is kept as stored, for writing back; the model shows it without the
        // prefixes of newer functions.
        StoredFormula stored;
        if (d.hasF) {
            stored.text = unescapeText(toQString(d.f));
            stored.type = toQString(d.fType);
            stored.ref = toQString(d.fRef);
            stored.sharedIndex = toQString(d.fSi);
            if (stored.type == QLatin1String("shared") && !stored.sharedIndex.isEmpty()) {
                // A cell that brings text is remembered under its index. One without text takes
                // the remembered text, shifted by its distance: an origin at B2 and a cell at B5
                // ask for 3 rows and 0 columns. If the index has not been seen yet, the text stays
                // blank and just the value is stored.
                if (!isBlank(stored.text)) {
                    shared.insert(stored.sharedIndex, {row, col, stored.text});
                } else if (auto it = shared.constFind(stored.sharedIndex); it != shared.constEnd()) {
                    stored.text = shiftFormula(it->text, row - it->row, col - it->col);
                    // Marks the text as derived here, not read from this cell.
                    stored.sharedChild = true;
                }
            }
        }
        // Index 0, indexes outside the table and styles equal to the default need no call. This
        // also runs for cells without content, which may carry formatting alone. Testing for d.s >
        // 0 first keeps a negative index from turning into a huge size_t.
        if (d.s > 0 && size_t(d.s) < xfs.size() && !styleIsDefault[size_t(d.s)])
            sheet.setStyle(row, col, xfs[size_t(d.s)]);
        if (!isBlank(stored.text)) {
            // Most formulas need nothing beyond their text to be written back as read.
            const bool prefixed = stored.text.contains(QLatin1String("_xl"));
            const bool plain = stored.type.isEmpty() && !prefixed;
            // The value from <v> goes along with the formula, so the result saved in the file is
            // kept. Array and shared formulas have a type and therefore pass their stored details
            // too.
            sheet.setStoredFormula(row, col, prefixed ? cleanFormula(stored.text) : stored.text, plain ? nullptr : &stored,
                                   value);
        }
        else if (!value.isEmpty())
            sheet.setValue(row, col, value);
        return true;
    }
};

// The quick front end; false with *unsupported when the part needs the general reader.
bool readSheetFast(const QByteArray &data, SheetReader &rd, bool *unsupported)
{
    *unsupported = false;
    VtsXmlReader x(data);
    CellData d;
    std::string text;
    for (;;) {
        const VtsXmlReader::Token tok = x.next();
        // Outside a cell, the end of the data is the normal end of the part.
        if (tok == VtsXmlReader::Done)
            return true;
        if (tok == VtsXmlReader::Unsupported) {
            *unsupported = true;
            return false;
        }
        if (tok != VtsXmlReader::Start)
            continue;
        const std::string_view n = x.name();
        if (n == "c") {
            d.clear();
            d.ref = x.attribute("r");
            d.type = x.attribute("t");
            d.s = parseIntUtf8(x.attribute("s"));
            // The 1 stands for <c> itself. The count relies on readElementText reading past the
            // end tags of <v> and <f>, and on the <is> loop reading past its own, so these three
            // do not raise it while other children do.
            int depth = 1;
            while (depth > 0) {
                const VtsXmlReader::Token t = x.next();
                // Data that ends inside a cell is handed on like unsupported XML, so that the
                // general reader can report the damage with its line number.
                if (t == VtsXmlReader::Done || t == VtsXmlReader::Unsupported) {
                    *unsupported = true;
                    return false;
                }
                if (t == VtsXmlReader::End) {
                    --depth;
                    continue;
                }
                if (t != VtsXmlReader::Start)
                    continue;
                const std::string_view cn = x.name();
                if (cn == "v") {
                    if (!x.readElementText(&d.v)) { *unsupported = true; return false; }
                    d.hasV = true;
                } else if (cn == "f") {
                    // The attributes are taken before the text, because readElementText moves the
                    // reader on from the start tag.
                    d.fType = x.attribute("t");
                    d.fSi = x.attribute("si");
                    d.fRef = x.attribute("ref");
                    if (!x.readElementText(&d.f)) { *unsupported = true; return false; }
                    d.hasF = true;
                } else if (cn == "is") {
                    // Runs' <t> texts, phonetic runs left out.
                    int isDepth = 1;
                    // Together these flags do what readStringItem does for the general reader:
                    // text counts inside <t> and outside <rPh>.
                    bool phonetic = false, inT = false;
                    while (isDepth > 0) {
                        const VtsXmlReader::Token it = x.next();
                        if (it == VtsXmlReader::Done || it == VtsXmlReader::Unsupported) { *unsupported = true; return false; }
                        if (it == VtsXmlReader::Start) {
                            ++isDepth;
                            if (x.name() == "rPh") phonetic = true;
                            if (x.name() == "t") inT = true;
                        } else if (it == VtsXmlReader::End) {
                            --isDepth;
                            if (x.name() == "rPh") phonetic = false;
                            if (x.name() == "t") inT = false;
                        } else if (inT && !phonetic) {
                            // Appended, not assigned, because the texts of several runs arrive as
                            // separate tokens.
                            d.inlineText += x.text();
                        }
                    }
                    d.hasInline = true;
                } else {
                    ++depth;
                }
            }
            // Here *unsupported is still false, so readSheet passes the error on and does not try
            // the general reader.
            if (!rd.cell(d))
                return false;
        } else if (n == "oddHeader" || n == "oddFooter") {
            if (!x.readElementText(&text)) {
                *unsupported = true;
                return false;
            }
            (n == "oddHeader" ? rd.sheet.printSetup().header : rd.sheet.printSetup().footer) = unescapeText(toQString(text));
        } else if (!rd.element(n, [&](std::string_view a) { return x.attribute(a); })) {
            return false;
        }
    }
}

// Drives the same SheetReader as readSheetFast, so both give cells the same meaning. Nothing comes
// after this front end: a parse error here fails the sheet.
bool readSheetGeneral(const QByteArray &data, SheetReader &rd)
{
    QXmlStreamReader x(data);
    CellData d;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        // Keeps the bytes alive that n points into.
        const QByteArray name = x.name().toUtf8();
        const std::string_view n(name.constData(), size_t(name.size()));
        const auto a = x.attributes();
        if (n == "c") {
            d.clear();
            d.ref = a.value(QLatin1String("r")).toString().toStdString();
            d.type = a.value(QLatin1String("t")).toString().toStdString();
            d.s = a.value(QLatin1String("s")).toInt();
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v")) {
                    d.v = x.readElementText().toStdString();
                    d.hasV = true;
                } else if (x.name() == QLatin1String("f")) {
                    // Fetched before readElementText, after which x no longer stands on the start
                    // tag of <f>.
                    const auto fa = x.attributes();
                    d.fType = fa.value(QLatin1String("t")).toString().toStdString();
                    d.fSi = fa.value(QLatin1String("si")).toString().toStdString();
                    d.fRef = fa.value(QLatin1String("ref")).toString().toStdString();
                    d.f = x.readElementText().toStdString();
                    d.hasF = true;
                } else if (x.name() == QLatin1String("is")) {
                    d.inlineText = readStringItem(x).toStdString();
                    d.hasInline = true;
                }
            }
            // A cell cut off by damage is not stored; the check after the outer loop reports the
            // error.
            if (x.hasError())
                break;
            if (!rd.cell(d))
                return false;
        } else if (n == "oddHeader") {
            rd.sheet.printSetup().header = unescapeText(x.readElementText());
        } else if (n == "oddFooter") {
            rd.sheet.printSetup().footer = unescapeText(x.readElementText());
        } else {
            std::deque<std::string> keep; // the views handed out live until the element is done
            auto attr = [&](std::string_view an) -> std::string_view {
                // push_back on a deque leaves existing elements where they are, while a growing
                // vector would move the strings and break views handed out earlier.
                keep.push_back(a.value(toQString(an)).toString().toStdString());
                return keep.back();
            };
            if (!rd.element(n, attr))
                return false;
        }
    }
    if (x.hasError()) {
        *rd.error = xmlError(rd.part, x);
        return false;
    }
    return true;
}

// Reads sheet `index` of `book` from its part; the sheet is empty when this starts.
bool readSheet(VtsPackageReader &pkg, const QString &part, Workbook &book, int index, const QStringList &strings,
               const std::vector<CellStyle> &xfs, QString *error)
{
    // Unpacked once for both attempts, so a second attempt does not count against the package's
    // total size again.
    QByteArray data;
    if (!pkg.read(part, &data, error))
        return false;
    {
        // The enclosing block ends this object before the sheet it refers to is removed below.
        SheetReader rd(*book.sheet(index), strings, xfs, part, error);
        bool unsupported = false;
        if (readSheetFast(data, rd, &unsupported))
            return true;
        // False without unsupported means bad content, already described in *error, so a second
        // attempt would not help.
        if (!unsupported)
            return false;
    }
    // Start over on a fresh sheet in the same place with the general reader.
    const QString name = book.sheet(index)->name();
    // Removing the sheet also drops the cells and settings the quick reader stored before it gave
    // up, which would otherwise mix with the second attempt.
    book.removeSheet(index);
    Sheet *fresh = book.insertSheet(index, name);
    SheetReader rd(*fresh, strings, xfs, part, error);
    return readSheetGeneral(data, rd);
}

// A sheet noted while the workbook part is read; readVtsBytes loads the parts later, in the same
// order.
struct SheetRef {
    QString name;
    QString part;
};

// <sheet name= r:id=>: a sheet and the part that holds it.
bool sheetElement(const QXmlStreamAttributes &a, const QHash<QString, Rel> &bookRels, std::vector<SheetRef> *sheets,
                  QString *error)
{
    if (sheets->size() >= size_t(MaxSheets)) {
        *error = QStringLiteral("too many sheets");
        return false;
    }
    // An empty target covers an unknown id as well as an external relationship, which readRels
    // leaves out. Targets are resolved names, so "/xl/a.xml" and "a.xml" named from the folder xl
    // compare as the same part below.
    const QString part = bookRels.value(relId(a)).target;
    if (part.isEmpty()) {
        *error = QStringLiteral("sheet \"%1\" has no part").arg(a.value(QLatin1String("name")).toString());
        return false;
    }
    // Each sheet has a part of its own: one part named by many sheets would be read again for
    // each of them, a small file standing for a huge workbook.
    for (const SheetRef &other : *sheets)
        if (other.part == part) {
            *error = QStringLiteral("sheets \"%1\" and \"%2\" point at the same part %3")
                         .arg(other.name, a.value(QLatin1String("name")).toString(), part);
            return false;
        }
    sheets->push_back({unescapeText(a.value(QLatin1String("name")).toString()), part});
    return true;
}

// <workbookPr date1904=>: the date system.
void workbookPrElement(const QXmlStreamAttributes &a, Workbook &book)
{
    // A missing attribute gives false.
    const auto v = a.value(QLatin1String("date1904"));
    book.setDate1904(v == QLatin1String("1") || v == QLatin1String("true"));
}

// <definedName name= localSheetId= hidden=>text</definedName>: a defined name.
void definedNameElement(QXmlStreamReader &x, std::vector<DefinedName> *names)
{
    // Taken before readElementText leaves the start tag. localSheetId is the zero-based position
    // of the sheet a name belongs to; missing, malformed or negative, it becomes -1, for a name
    // tied to no single sheet.
    const auto a = x.attributes();
    DefinedName n;
    n.name = a.value(QLatin1String("name")).toString();
    bool ok = false;
    const int local = a.value(QLatin1String("localSheetId")).toInt(&ok);
    n.sheet = ok && local >= 0 ? local : -1;
    const auto hidden = a.value(QLatin1String("hidden"));
    n.hidden = hidden == QLatin1String("1") || hidden == QLatin1String("true");
    n.formula = unescapeText(x.readElementText());
    // Entries without a name and those past the limit are dropped without failing the read.
    if (!n.name.isEmpty() && names->size() < size_t(MaxDefinedNames))
        names->push_back(n);
}

// The workbook part: its sheets in order and the workbook-wide settings.
bool readWorkbookPart(VtsPackageReader &pkg, const QString &bookPart, const QHash<QString, Rel> &bookRels,
                      Workbook &book, std::vector<SheetRef> *sheets, QString *error)
{
    // Collects the sheets without creating them, because their cells need the strings and styles
    // that readVtsBytes reads in between. Defined names reach the book only after the whole part
    // has parsed.
    QByteArray data;
    if (!pkg.read(bookPart, &data, error))
        return false;
    QXmlStreamReader x(data);
    std::vector<DefinedName> names;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("sheet")) {
            if (!sheetElement(x.attributes(), bookRels, sheets, error))
                return false;
        } else if (x.name() == QLatin1String("workbookPr")) {
            workbookPrElement(x.attributes(), book);
        } else if (x.name() == QLatin1String("definedName")) {
            definedNameElement(x, &names);
        }
    }
    if (x.hasError()) {
        *error = xmlError(bookPart, x);
        return false;
    }
    book.setDefinedNames(std::move(names));
    return true;
}

} // namespace

// ---------------------------------------------------------------- entry points

bool readVtsBytes(const QByteArray &bytes, Workbook &into, QString *error)
{
    // Lets the code below write to *error without testing for null.
    QString dummy;
    if (!error)
        error = &dummy;
    // The previous content is gone from here on, even if the read fails later.
    into.clear();
    VtsPackageReader pkg;
    if (!pkg.open(bytes, error))
        return false;

    QHash<QString, Rel> rootRels;
    if (!readRels(pkg, QStringLiteral("_rels/.rels"), QString(), &rootRels, error))
        return false;
    // The customary place, used when the root relationships name no workbook part.
    QString bookPart = QStringLiteral("xl/workbook.xml");
    // The ending is matched as well, because the strict form of the format uses a different
    // namespace with the same last segment.
    for (const Rel &r : rootRels)
        if (r.type == QLatin1String(RelOffice) || r.type.endsWith(QLatin1String("/officeDocument")))
            bookPart = r.target;
    if (!pkg.contains(bookPart)) {
        *error = QStringLiteral("not a spreadsheet package (no workbook part)");
        return false;
    }
    // The relationships of a part lie in a _rels folder beside it: those of "xl/workbook.xml" are
    // in "xl/_rels/workbook.xml.rels".
    const QString bookDir = partDir(bookPart);
    QHash<QString, Rel> bookRels;
    if (!readRels(pkg, bookDir + QStringLiteral("_rels/") + bookPart.mid(bookDir.size()) + QStringLiteral(".rels"), bookDir,
                  &bookRels, error))
        return false;

    std::vector<SheetRef> sheets;
    if (!readWorkbookPart(pkg, bookPart, bookRels, into, &sheets, error))
        return false;
    if (sheets.empty()) {
        *error = QStringLiteral("the workbook has no sheet");
        return false;
    }

    QStringList strings;
    std::vector<CellStyle> xfs;
    // Strings and styles must be complete before the sheets, since cells refer to both by index.
    // Which of the two comes first does not matter, and QHash gives no fixed order. Without a
    // styles part, style indexes are ignored; without strings, a cell that refers to one fails.
    for (const Rel &r : bookRels) {
        if (r.type == QLatin1String(RelStrings) || r.type.endsWith(QLatin1String("/sharedStrings"))) {
            if (!readSharedStrings(pkg, r.target, &strings, error))
                return false;
        } else if (r.type == QLatin1String(RelStyles) || r.type.endsWith(QLatin1String("/styles"))) {
            if (!readStyles(pkg, r.target, &xfs, error))
                return false;
        }
    }
    // Decoded once here and not for each cell that uses a string. SheetReader::cell takes shared
    // strings as they are; decoding again would turn a literal "_x0041_" into "A".
    for (QString &s : strings)
        s = unescapeText(s);

    for (const SheetRef &ref : sheets) {
        // The sheet is added at the end, so its index is the count less one. readSheet may replace
        // it, but at the same index.
        into.addSheet(ref.name);
        if (!readSheet(pkg, ref.part, into, into.sheetCount() - 1, strings, xfs, error)) {
            // Sheets read before the failure are dropped too, so the caller does not get part of a
            // workbook.
            into.clear();
            return false;
        }
    }
    return true;
}

bool readVtsFile(const QString &path, Workbook &into, QString *error)
{
    // As in readVtsBytes, a null error pointer is allowed.
    QString dummy;
    if (!error)
        error = &dummy;
    QFile f(path);
    if (!f.exists()) {
        *error = QStringLiteral("file not found: %1").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    // Tested before readAll, so an oversized file is refused without being loaded into memory.
    if (f.size() > MaxFileSize) {
        *error = QStringLiteral("%1 is too large for a workbook").arg(path);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Kept apart from *error so that the path can be put in front of the reason.
    QString why;
    if (!readVtsBytes(bytes, into, &why)) {
        *error = QStringLiteral("cannot read workbook %1: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace wb
