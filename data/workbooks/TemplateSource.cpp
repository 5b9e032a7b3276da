/*
 * Fills a workbook from a line-based text source that sets formats, fonts, page setup, sheets,
 * column widths and cell contents. buildWorkbook hands the lines in order to a Builder, which
 * carries each one out at once, or stores it while a repeat block is open and runs the block at
 * its "end". Order matters: settings given before the first sheet become the defaults that new
 * sheets copy, a format must be defined before a cell names it, and cells need a sheet. A mistake
 * throws a Fault, which buildWorkbook turns into a message with the line number.
 */
#include "data/workbooks/TemplateSource.h"

#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/Workbook.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace tpl {
namespace {

// Carries no line number: the handler in buildWorkbook asks the Builder which line it was on.
struct Fault {
    QString message;
};

// One corner of a range as written, with its $ markers.
struct Corner {
    // Both count from 1.
    int row = 0, col = 0;
    bool absRow = false, absCol = false;
};

// For a single cell both corners are the same.
struct SourceRange {
    Corner a, b;
};

// Reads column letters, then a row number, each with an optional $ before it: "B$12" gives column
// 2, row 12 with the row fixed. Anything else gives no value.
std::optional<Corner> parseCorner(QStringView s)
{
    Corner c;
    int i = 0;
    if (i < s.size() && s[i] == u'$') {
        c.absCol = true;
        ++i;
    }
    const int letters = i;
    while (i < s.size() && s[i].isLetter())
        ++i;
    c.col = wb::columnFromName(s.mid(letters, i - letters));
    if (i < s.size() && s[i] == u'$') {
        c.absRow = true;
        ++i;
    }
    bool ok = false;
    c.row = s.mid(i).toInt(&ok);
    // toInt would take "+5" as 5, so the plus sign is refused separately; a minus sign already
    // fails the test for rows below 1.
    if (!ok || c.col == 0 || c.row < 1 || c.row > wb::MaxRows || s.mid(i).startsWith(u'+'))
        return std::nullopt;
    return c;
}

std::optional<SourceRange> parseRange(QStringView s)
{
    const qsizetype colon = s.indexOf(u':');
    const auto a = parseCorner(colon < 0 ? s : s.left(colon));
    // A second colon stays in the right-hand part and makes its row number fail, so "A1:B2:C3" is
    // refused.
    const auto b = colon < 0 ? a : parseCorner(s.mid(colon + 1));
    if (!a || !b)
        return std::nullopt;
    return SourceRange{*a, *b};
}

// Shifts only the parts without a $: "$B5" moved by 2 rows and 3 columns becomes "$B7". Limits are
// checked later, in cells.
Corner moved(Corner c, int dRow, int dCol)
{
    if (!c.absRow)
        c.row += dRow;
    if (!c.absCol)
        c.col += dCol;
    return c;
}

struct Settings {
    wb::CellStyle base;
    wb::PrintSetup print;
};

// A repeat block being collected. The lines keep their own numbers so that a mistake in the body
// is reported where it stands. With down and right left at 0, each pass writes to the same cells.
struct Repeat {
    QString var;
    int from = 0, to = 0, down = 0, right = 0;
    int firstLine = 0;
    std::vector<std::pair<int, QString>> lines; // source line number, text
};

// Keeps what one source line leaves behind for the next: current sheet, settings, formats, cells
// already styled and any open repeat. The workbook belongs to the caller and must outlive the
// Builder. Lines go in through line() in order, then finish() is called once.
class Builder {
public:
    explicit Builder(wb::Workbook &book) : m_book(book) {}

    // While a repeat is open, nothing is carried out and even blank lines and comments are stored;
    // runRepeat skips those later.
    void line(const QString &raw, int number)
    {
        m_line = number;
        const QString text = raw.trimmed();
        if (m_repeat) {
            if (text == QLatin1String("end"))
                runRepeat();
            else if (text.startsWith(QLatin1String("repeat ")))
                throw Fault{QStringLiteral("repeat blocks do not nest")};
            else
                m_repeat->lines.emplace_back(number, raw);
            return;
        }
        if (text.isEmpty() || text.startsWith(u'#'))
            return;
        // Outside a repeat there is no shift and no variable to fill in.
        statement(text, 0, 0, {}, {});
    }

    void finish()
    {
        if (m_repeat) {
            // Points the message at the line that opened the block, not at the end of the source.
            m_line = m_repeat->firstLine;
            throw Fault{QStringLiteral("repeat without end")};
        }
    }

private:
    // Once a sheet exists, settings change that sheet only, and the defaults stay as they were
    // before the first one.
    Settings &settings() { return m_sheet ? m_sheetSettings : m_defaults; }

    // Unlike the split argument list, this keeps inner spaces as written, which headers, sheet
    // names and format codes need.
    static QString restAfterWord(const QString &text)
    {
        const qsizetype sp = text.indexOf(u' ');
        return sp < 0 ? QString() : text.mid(sp + 1).trimmed();
    }

    // Reads with the C locale, so a source gives the same numbers whatever the machine's regional
    // settings.
    static double number(const QString &word)
    {
        bool ok = false;
        const double v = QLocale::c().toDouble(word, &ok);
        if (!ok)
            throw Fault{QStringLiteral("not a number: ") + word};
        return v;
    }

    // Only cells uses the shift and the variable. Other statements in a repeat run unchanged on
    // each pass, so a "sheet" line there fails on the second pass because its name is taken.
    void statement(const QString &text, int dRow, int dCol, const QString &var, const QString &value)
    {
        const QString word = text.section(u' ', 0, 0);
        const QString rest = restAfterWord(text);
        const QStringList args = rest.split(u' ', Qt::SkipEmptyParts);
        if (word == QLatin1String("format")) {
            if (args.size() < 2)
                throw Fault{QStringLiteral("format needs a name and a code")};
            // Redefining a name affects later lines only, since cells copy the code when they use
            // it.
            m_formats.insert(args[0], restAfterWord(rest));
        } else if (word == QLatin1String("font")) {
            if (args.size() < 2)
                throw Fault{QStringLiteral("font needs a name and a size")};
            settings().base.fontSize = number(args.last());
            // The size is the last word and the name everything before it, so "font Times New
            // Roman 11" works without quotes.
            settings().base.fontName = rest.left(rest.lastIndexOf(u' ')).trimmed();
        } else if (word == QLatin1String("header")) {
            settings().print.header = rest;
            applyPrint();
        } else if (word == QLatin1String("footer")) {
            settings().print.footer = rest;
            applyPrint();
        } else if (word == QLatin1String("gridlines")) {
            // Any word other than "on" turns the lines off.
            settings().print.gridLines = rest == QLatin1String("on");
            applyPrint();
        } else if (word == QLatin1String("margins")) {
            if (args.size() != 4)
                throw Fault{QStringLiteral("margins needs left, right, top and bottom")};
            auto &p = settings().print;
            p.leftMargin = number(args[0]);
            p.rightMargin = number(args[1]);
            p.topMargin = number(args[2]);
            p.bottomMargin = number(args[3]);
            applyPrint();
        } else if (word == QLatin1String("sheet")) {
            if (rest.isEmpty())
                throw Fault{QStringLiteral("sheet needs a name")};
            if (m_book.sheetByName(rest))
                throw Fault{QStringLiteral("sheet name used twice: ") + rest};
            m_sheet = m_book.addSheet(rest);
            // The new sheet starts from the defaults, not from the settings of the sheet before
            // it.
            m_sheetSettings = m_defaults;
            applyPrint();
        } else if (word == QLatin1String("width")) {
            needSheet();
            if (args.size() != 2)
                throw Fault{QStringLiteral("width needs columns and a width")};
            // Without a colon the first and last entries are the same, so "B" means B to B.
            const QStringList cols = args[0].split(u':');
            const int c1 = wb::columnFromName(cols.first());
            const int c2 = wb::columnFromName(cols.last());
            if (c1 == 0 || c2 < c1 || cols.size() > 2)
                throw Fault{QStringLiteral("bad columns: ") + args[0]};
            for (int c = c1; c <= c2; ++c)
                m_sheet->setColumnWidth(c, number(args[1]));
        } else if (word == QLatin1String("repeat")) {
            startRepeat(args);
        } else if (word == QLatin1String("end")) {
            throw Fault{QStringLiteral("end without repeat")};
        } else {
            cells(text, dRow, dCol, var, value);
        }
    }

    void needSheet() const
    {
        if (!m_sheet)
            throw Fault{QStringLiteral("no sheet started yet")};
    }

    void applyPrint()
    {
        if (m_sheet)
            m_sheet->printSetup() = m_sheetSettings.print;
    }

    void startRepeat(const QStringList &args)
    {
        static const QRegularExpression span(QStringLiteral("^(-?\\d+)\\.\\.(-?\\d+)$"));
        // The arguments are the variable, the span and then pairs of direction and step, so their
        // number is even. With fewer than two, the empty match leads to the same message.
        const auto m = args.size() >= 2 ? span.match(args[1]) : QRegularExpressionMatch();
        if (!m.hasMatch() || args.size() % 2 != 0)
            throw Fault{QStringLiteral("repeat VAR FROM..TO [down R] [right C]")};
        Repeat r;
        r.var = args[0];
        r.from = m.captured(1).toInt();
        r.to = m.captured(2).toInt();
        r.firstLine = m_line;
        for (int i = 2; i + 1 < args.size(); i += 2) {
            // A fraction is cut off: 2.5 becomes 2.
            const int step = int(number(args[i + 1]));
            if (args[i] == QLatin1String("down"))
                r.down = step;
            else if (args[i] == QLatin1String("right"))
                r.right = step;
            else
                throw Fault{QStringLiteral("repeat moves only down or right: ") + args[i]};
        }
        m_repeat = std::move(r);
    }

    void runRepeat()
    {
        // Taking the block out ends the collecting, so the line after "end" is carried out
        // normally again.
        const Repeat r = std::move(*m_repeat);
        m_repeat.reset();
        // Both ends are included; if the first is greater than the last, the body does not run.
        for (int v = r.from; v <= r.to; ++v) {
            // The shift follows the number of the pass, not the variable: "repeat m 3..5 down 2"
            // shifts by 0, 2 and 4 rows while m reads 3, 4 and 5.
            const int i = v - r.from;
            for (const auto &[number, raw] : r.lines) {
                m_line = number;
                const QString text = raw.trimmed();
                if (text.isEmpty() || text.startsWith(u'#'))
                    continue;
                statement(text, i * r.down, i * r.right, r.var, QString::number(v));
            }
        }
    }

    // "{B12:B104 step 4}" -> "B12,B16,...,B104"
    static QString expandLists(const QString &formula)
    {
        static const QRegularExpression list(
            QStringLiteral("\\{\\s*([A-Za-z]+)(\\d+)\\s*:\\s*([A-Za-z]+)(\\d+)\\s+step\\s+(\\d+)\\s*\\}"));
        QString out;
        // Marks the end of the formula text already copied; what lies between lists passes through
        // unchanged.
        qsizetype at = 0;
        auto it = list.globalMatch(formula);
        while (it.hasNext()) {
            const auto m = it.next();
            out += formula.mid(at, m.capturedStart() - at);
            const int c1 = wb::columnFromName(m.captured(1)), c2 = wb::columnFromName(m.captured(3));
            const int r1 = m.captured(2).toInt(), r2 = m.captured(4).toInt();
            const int step = m.captured(5).toInt();
            if (c1 == 0 || c2 < c1 || r2 < r1 || step < 1)
                throw Fault{QStringLiteral("bad list: ") + m.captured(0)};
            QStringList refs;
            // Goes through the columns of a row before stepping on: "{B2:C6 step 4}" gives
            // B2,C2,B6,C6. The last row appears only if a step lands on it, so "{B1:B10 step 4}"
            // ends at B9.
            for (int r = r1; r <= r2; r += step)
                for (int c = c1; c <= c2; ++c)
                    refs << wb::cellName(r, c);
            out += refs.join(u',');
            at = m.capturedEnd();
        }
        return out + formula.mid(at);
    }

    // Handles a line made of a range, attributes and at most one content. The range is shifted and
    // checked first, then the rest is read, and only then are cells written, so a mistake found
    // while reading leaves them untouched.
    void cells(const QString &text, int dRow, int dCol, const QString &var, const QString &value)
    {
        needSheet();
        const QString first = text.section(u' ', 0, 0);
        // A misspelt keyword also ends up here, as statement passes on every word it does not
        // know.
        const auto src = parseRange(first);
        if (!src)
            throw Fault{QStringLiteral("unknown statement or bad range: ") + first};
        const Corner a = moved(src->a, dRow, dCol), b = moved(src->b, dRow, dCol);
        // "B2:B$10" repeated with down 5 covers B2:B10, then B7:B10; the third pass would start at
        // row 12 and is skipped.
        if (b.row < a.row || b.col < a.col)
            return; // a repeat moved the start past the range's fixed end: nothing left
        if (a.col > wb::MaxColumns || b.col > wb::MaxColumns || b.row > wb::MaxRows)
            throw Fault{QStringLiteral("range off the sheet")};
        const wb::CellRange range{a.row, a.col, b.row, b.col};

        // Attributes, then the content.
        bool hasStyle = false, bold = false;
        std::optional<double> size;
        std::optional<QString> fmt;
        enum class Kind { None, Formula, Text, Number } kind = Kind::None;
        QString content;
        qsizetype i = first.size();
        // Reads attributes in any order until a content begins. The content takes the rest of the
        // line, so it has to come last.
        for (;;) {
            while (i < text.size() && text[i].isSpace())
                ++i;
            if (i >= text.size())
                break;
            if (text[i] == u'=') {
                kind = Kind::Formula;
                content = text.mid(i);
                break;
            }
            if (text[i] == u'"') {
                kind = Kind::Text;
                ++i;
                for (;; ++i) {
                    if (i >= text.size())
                        throw Fault{QStringLiteral("text without its closing quote")};
                    // A doubled quote inside the text stands for one: "a ""b""" is read as a "b".
                    if (text[i] == u'"') {
                        if (i + 1 < text.size() && text[i + 1] == u'"') {
                            content += u'"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    content += text[i];
                }
                if (!text.mid(i + 1).trimmed().isEmpty())
                    throw Fault{QStringLiteral("nothing may follow the text")};
                break;
            }
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            const QString word = text.mid(i, end - i);
            i = end;
            if (word == QLatin1String("bold")) {
                bold = hasStyle = true;
            } else if (word.startsWith(QLatin1String("size="))) {
                size = number(word.mid(5));
                hasStyle = true;
            } else if (word.startsWith(QLatin1String("fmt="))) {
                const QString name = word.mid(4);
                if (!m_formats.contains(name))
                    throw Fault{QStringLiteral("unknown format name: ") + name};
                fmt = m_formats.value(name);
                hasStyle = true;
            } else {
                // A bare number is content and must end the line, so "12 bold" is refused while
                // "bold 12" is accepted.
                bool ok = false;
                const double v = QLocale::c().toDouble(word, &ok);
                if (!ok || !text.mid(i).trimmed().isEmpty())
                    throw Fault{QStringLiteral("unknown attribute: ") + word};
                kind = Kind::Number;
                // 17 significant digits let the double come back unchanged when the content is
                // converted again below.
                content = QString::number(v, 'g', 17);
                break;
            }
        }
        // Done before lists are expanded, so a list may use the variable: with m at 3, "{B{m}:B20
        // step 4}" starts at B3. The range and the attributes have been read by now and cannot use
        // it.
        if (!var.isEmpty())
            content.replace(u'{' + var + u'}', value);

        if (kind == Kind::Formula) {
            // Lists are written out before the shift, so that shiftFormula gets plain references
            // in place of the braces.
            QString f = expandLists(content);
            if (dRow != 0 || dCol != 0)
                f = wb::shiftFormula(f, dRow, dCol);
            m_sheet->fillFormula(range, f);
        }
        // Numbers the cells from 1, row by row, starting again on each pass of a repeat: in B2:C3,
        // "{n}" gives 3 in B3. A repeat variable that is itself called n has already replaced it.
        int n = 0;
        for (int r = range.row1; r <= range.row2; ++r) {
            for (int c = range.col1; c <= range.col2; ++c) {
                ++n;
                if (kind == Kind::Text) {
                    QString t = content;
                    t.replace(QLatin1String("{n}"), QString::number(n));
                    m_sheet->setValue(r, c, wb::Value::text(t));
                } else if (kind == Kind::Number) {
                    m_sheet->setValue(r, c, wb::Value::number(content.toDouble()));
                }
                // A cell takes the sheet's base style the first time the source names it;
                // later lines only add the attributes they give.
                const bool styled = m_styled.contains(key(r, c));
                if (styled && !hasStyle)
                    continue;
                // "B2 bold" followed by "B2 size=12" leaves the cell both bold and at size 12. A
                // font statement changes only cells not yet styled.
                wb::CellStyle s = styled ? m_sheet->style(r, c) : settings().base;
                if (bold)
                    s.bold = true;
                if (size)
                    s.fontSize = *size;
                if (fmt)
                    s.numberFormat = *fmt;
                m_sheet->setStyle(r, c, s);
                m_styled.insert(key(r, c));
            }
        }
    }

    // Packs sheet, row and column into one number: the column in the low 16 bits, the row in the
    // next 32 and the sheet's index above. The index keeps the same address on two sheets apart.
    quint64 key(int r, int c) const
    {
        return (quint64(m_book.indexOf(m_sheet)) << 48) | (quint64(r) << 16) | quint64(c);
    }

    wb::Workbook &m_book;
    wb::Sheet *m_sheet = nullptr;
    Settings m_defaults, m_sheetSettings;
    QHash<QString, QString> m_formats;
    QSet<quint64> m_styled;
    std::optional<Repeat> m_repeat;
    int m_line = 0;

public:
    // Still holds the failing line after a throw, as m_line is set before a line is carried out.
    int currentLine() const { return m_line; }
};

} // namespace

bool buildWorkbook(const QString &source, wb::Workbook &book, QString *error)
{
    // Declared outside the try block so that the handler can still ask it for the line.
    Builder b(book);
    const QStringList lines = source.split(u'\n');
    try {
        for (int i = 0; i < lines.size(); ++i) {
            QString l = lines[i];
            if (l.endsWith(u'\r'))
                l.chop(1);
            b.line(l, i + 1);
        }
        // Catches a repeat that is still open when the source ends.
        b.finish();
    } catch (const Fault &f) {
        // Callers that need no message may pass null. Whatever was built before the mistake stays
        // in the book.
        if (error)
            *error = QStringLiteral("line %1: %2").arg(b.currentLine()).arg(f.message);
        return false;
    }
    // Runs once everything is in place, since formulas may refer to cells and sheets that come
    // later in the source.
    book.recalculateAll();
    return true;
}

} // namespace tpl
