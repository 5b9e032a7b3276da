/*
 * Splits formula text into tokens, one for each call of next(), which moves m_pos past what it
 * returns. A token is tried first as a reference (an optional sheet prefix, then whole columns or
 * rows, then a cell or cell range), then as a number, a name, a string, an error text and last a
 * bracket, separator or operator. The try helpers move the position they are given only on a
 * match, so a failed attempt leaves the next one the same start. Array constants are read by
 * calling next() again for their items. refText goes the other way and writes a parsed reference
 * back as text.
 */
#include "platform/workbook/core/FormulaLexer.h"

#include "platform/workbook/core/CellAddress.h"

#include <string>

namespace wb {

namespace {
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
// Characters of unquoted sheet names, function names and names.
bool isIdentChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'.' || (c.unicode() > 127 && c.isLetterOrNumber());
}
} // namespace

QString refPartText(const RefPart &p)
{
    QString s;
    if (p.absCol)
        s += u'$';
    s += columnName(p.col);
    if (p.absRow)
        s += u'$';
    s += QString::number(p.row);
    return s;
}

// Reads one cell such as "$B$4" at pos. Both pos and out are written only at the end, after every
// test has passed, so the caller can go on to read the same text as something else.
bool FormulaLexer::tryCell(qsizetype &pos, RefPart &out) const
{
    qsizetype i = pos;
    const qsizetype n = m_s.size();
    RefPart p;
    if (i < n && m_s[i] == u'$') {
        p.absCol = true;
        ++i;
    }
    const qsizetype l0 = i;
    // Takes up to four letters, one more than a column can have, so that "ABCD1" is seen to be too
    // long and refused below.
    while (i < n && isAsciiLetter(m_s[i]) && i - l0 < 4)
        ++i;
    if (i == l0 || i - l0 > 3)
        return false;
    p.col = columnFromName(m_s.mid(l0, i - l0));
    // Letters beyond XFD are no column, so "XFE1" is not a cell and next() goes on to read it as a
    // name.
    if (!p.col)
        return false;
    if (i < n && m_s[i] == u'$') {
        p.absRow = true;
        ++i;
    }
    const qsizetype d0 = i;
    qint64 row = 0;
    while (i < n && isDigit(m_s[i])) {
        row = row * 10 + (m_s[i].unicode() - '0');
        // Stopping as soon as the limit is passed keeps row from overflowing on a long run of
        // digits.
        if (row > MaxRows)
            return false;
        ++i;
    }
    // Refuses letters with no digits after them, as in "AB", and row 0, as in "A0".
    if (i == d0 || row < 1)
        return false;
    // A cell reference ends where a name could not go on, and is not a function call.
    if (i < n && (isIdentChar(m_s[i]) || m_s[i] == u'(' || m_s[i] == u'!'))
        return false;
    p.row = int(row);
    out = p;
    pos = i;
    return true;
}

QString refText(const RefPart &a, const RefPart &b, bool isRange, LexToken::Whole whole)
{
    auto part = [whole](const RefPart &p) {
        // For whole columns the rows are only the filler set by tryWhole, so they are left out:
        // "A:C", not "A1:C1048576". Whole rows leave out their columns in the same way.
        if (whole == LexToken::Columns)
            return (p.absCol ? QStringLiteral("$") : QString()) + columnName(p.col);
        if (whole == LexToken::Rows)
            return (p.absRow ? QStringLiteral("$") : QString()) + QString::number(p.row);
        return refPartText(p);
    };
    return isRange ? part(a) + u':' + part(b) : part(a);
}

bool FormulaLexer::tryWhole(qsizetype &pos, LexToken &t) const
{
    const qsizetype n = m_s.size();
    // Quick refusal (this runs before every reference and number): a run of letters or of
    // digits, then ':'.
    qsizetype k = pos < n && m_s[pos] == u'$' ? pos + 1 : pos;
    if (k >= n)
        return false;
    const bool letters = isAsciiLetter(m_s[k]);
    if (!letters && !isDigit(m_s[k]))
        return false;
    while (k < n && (letters ? isAsciiLetter(m_s[k]) : isDigit(m_s[k])))
        ++k;
    if (k >= n || m_s[k] != u':')
        return false;
    // One side: [$]letters for columns, [$]digits for rows.
    auto side = [&](qsizetype &i, bool columns, RefPart &p) {
        const bool abs = i < n && m_s[i] == u'$';
        qsizetype j = abs ? i + 1 : i;
        const qsizetype from = j;
        // Eight characters at most, so the digits fit an int in toInt. A longer run leaves a digit
        // behind, which fails the test for ':' after the first side or the test for a clean end
        // after the second.
        while (j < n && (columns ? isAsciiLetter(m_s[j]) : isDigit(m_s[j])) && j - from < 8)
            ++j;
        if (j == from)
            return false;
        if (columns) {
            p.col = j - from <= 3 ? columnFromName(m_s.mid(from, j - from)) : 0;
            p.absCol = abs;
            if (!p.col)
                return false;
        } else {
            const int row = m_s.mid(from, j - from).toInt();
            if (row < 1 || row > MaxRows)
                return false;
            p.row = row;
            p.absRow = abs;
        }
        i = j;
        return true;
    };
    {
        const bool columns = letters;
        qsizetype i = pos;
        RefPart a, b;
        if (!side(i, columns, a) || i >= n || m_s[i] != u':')
            return false;
        ++i;
        if (!side(i, columns, b))
            return false;
        // The second side must end the reference. In "A:B1" it stops after B, and the 1 that
        // follows refuses the whole match.
        if (i < n && (isIdentChar(m_s[i]) || m_s[i] == u'(' || m_s[i] == u'!' || m_s[i] == u'$'))
            return false;
        // The side not written is filled in to span the sheet: "A:C" gets rows 1 to 1048576, and
        // "2:5" gets columns 1 to 16384. The whole flag records that these limits were not in the
        // text.
        if (columns) {
            a.row = 1;
            b.row = MaxRows;
        } else {
            a.col = 1;
            b.col = MaxColumns;
        }
        t.a = a;
        t.b = b;
        t.isRange = true;
        t.whole = columns ? LexToken::Columns : LexToken::Rows;
        pos = i;
        return true;
    }
    return false;
}

// Reads a sheet name up to and including its '!'. On failure neither pos nor name has changed, so
// the caller can read on from the same place as if no prefix had been tried.
bool FormulaLexer::trySheetPrefix(qsizetype &pos, QString &name) const
{
    qsizetype i = pos;
    const qsizetype n = m_s.size();
    if (i < n && m_s[i] == u'\'') {
        QString s;
        ++i;
        while (true) {
            if (i >= n)
                return false;
            if (m_s[i] == u'\'') {
                // A doubled quote stands for one quote within the name: 'It''s'!A1 names the sheet
                // It's.
                if (i + 1 < n && m_s[i + 1] == u'\'') {
                    s += u'\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            s += m_s[i++];
        }
        if (i >= n || m_s[i] != u'!' || s.isEmpty())
            return false;
        name = s;
        pos = i + 1;
        return true;
    }
    const qsizetype s0 = i;
    while (i < n && isIdentChar(m_s[i]))
        ++i;
    if (i == s0 || i >= n || m_s[i] != u'!')
        return false;
    name = m_s.mid(s0, i - s0).toString();
    pos = i + 1;
    return true;
}

// Reads an array constant from its '{' to its '}'. On success it sets both the token and m_pos
// itself; on failure the caller makes the token Invalid.
bool FormulaLexer::readArray(LexToken &t)
{
    // The items are lexed as any token, a sign allowed before numbers.
    const qsizetype start = m_pos;
    ++m_pos;
    // While this is set, next() refuses another '{', so the two methods never nest more than one
    // array deep.
    m_inArray = true;
    // Clears the flag on every way out, including the early returns. If it stayed set, later
    // arrays in the same formula would be refused.
    struct Leave {
        bool &flag;
        ~Leave() { flag = false; }
    } leave{m_inArray};
    std::vector<Value> values;
    int cols = -1, col = 0;
    while (true) {
        LexToken item = next();
        double sign = 1;
        if (item.kind == LexToken::Op && (item.op == '-' || item.op == '+')) {
            sign = item.op == '-' ? -1 : 1;
            item = next();
            // A sign may stand only before a number, so -TRUE or a doubled sign ends the array as
            // malformed.
            if (item.kind != LexToken::Number)
                return false;
        }
        switch (item.kind) {
        case LexToken::Number: values.push_back(Value::number(sign * item.num)); break;
        case LexToken::String: values.push_back(Value::text(item.text)); break;
        case LexToken::Bool: values.push_back(Value::boolean(item.num != 0)); break;
        case LexToken::Error: values.push_back(Value::error(item.err)); break;
        // This also refuses empty items: in "{}" or "{1,}" the '}' arrives here as an Invalid
        // token.
        default: return false;
        }
        if (values.size() > 65536)
            return false;
        ++col;
        const qsizetype here = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos] == u' ')
            ++m_pos;
        if (m_pos >= m_s.size())
            return false;
        // Separators are read straight from the text, because next() returns the same Sep token
        // for ',' and ';', while here ',' ends an item and ';' ends a row.
        const QChar sep = m_s[m_pos++];
        if (sep == u',')
            continue;
        if (sep != u';' && sep != u'}') {
            m_pos = here;
            return false;
        }
        // cols stays -1 until the first row ends; after that each row must match it.
        if (cols >= 0 && col != cols)
            return false; // rows of different lengths
        cols = col;
        col = 0;
        if (sep == u'}')
            break;
    }
    t.kind = LexToken::Array;
    t.start = start;
    t.length = m_pos - start;
    t.cols = cols;
    // The division is exact, since all rows have the same length, and cols is at least 1:
    // {1,2;3,4} has 4 values and 2 columns, so 2 rows.
    t.rows = int(values.size()) / cols;
    t.values = std::move(values);
    return true;
}

LexToken FormulaLexer::next()
{
    const qsizetype n = m_s.size();
    while (m_pos < n && (m_s[m_pos] == u' ' || m_s[m_pos] == u'\t' || m_s[m_pos] == u'\r' || m_s[m_pos] == u'\n'))
        ++m_pos;
    LexToken t;
    t.start = m_pos;
    if (m_pos >= n) {
        t.kind = LexToken::End;
        return t;
    }
    const QChar c = m_s[m_pos];
    auto finish = [&](LexToken::Kind k, qsizetype end) {
        t.kind = k;
        t.length = end - t.start;
        m_pos = end;
    };

    // References, with or without a sheet prefix.
    if (c == u'\'' || c == u'$' || isIdentChar(c)) {
        qsizetype p = m_pos;
        QString sheet;
        const bool hasSheet = trySheetPrefix(p, sheet);
        {
            const qsizetype cellStart = p;
            // Must come before numbers and names, or "1:3" would be read as the number 1 and "A:C"
            // as the name A.
            if (tryWhole(p, t)) {
                t.hasSheet = hasSheet;
                t.sheet = sheet;
                // refStart lies after the sheet prefix while start lies before it. shiftFormula
                // uses the two to copy the prefix as written and replace only the reference.
                t.refStart = cellStart;
                finish(LexToken::Ref, p);
                return t;
            }
        }
        // Without a prefix a leading digit means a number. With one it can belong to the sheet
        // name, as in 2024!A1.
        if (hasSheet || !isDigit(c)) {
            const qsizetype cellStart = p;
            RefPart a;
            if (tryCell(p, a)) {
                t.hasSheet = hasSheet;
                t.sheet = sheet;
                t.refStart = cellStart;
                t.a = a;
                if (p < n && m_s[p] == u':') {
                    qsizetype q = p + 1;
                    QString sheet2;
                    // The sheet may be repeated after the colon, in any case, as in
                    // Sheet1!A1:sheet1!B2.
                    if (trySheetPrefix(q, sheet2) && sheet2.compare(sheet, Qt::CaseInsensitive) != 0)
                        q = p + 1; // a different sheet after ':' is not a range we know
                    RefPart b;
                    // If no cell follows the colon, p stays before it: the token is the first cell
                    // alone, and the colon comes next as Invalid.
                    if (tryCell(q, b)) {
                        t.isRange = true;
                        t.b = b;
                        p = q;
                    }
                }
                { finish(LexToken::Ref, p); return t; }
            }
            if (hasSheet) {
                // A sheet prefix not followed by a cell: nothing we can read.
                { finish(LexToken::Invalid, p); return t; }
            }
        }
    }

    if (isDigit(c) || (c == u'.' && m_pos + 1 < n && isDigit(m_s[m_pos + 1]))) {
        qsizetype i = m_pos;
        std::string s;
        while (i < n && isDigit(m_s[i]))
            s.push_back(char(m_s[i++].unicode()));
        if (i < n && m_s[i] == u'.') {
            s.push_back('.');
            ++i;
            while (i < n && isDigit(m_s[i]))
                s.push_back(char(m_s[i++].unicode()));
        }
        if (i < n && (m_s[i] == u'e' || m_s[i] == u'E')) {
            qsizetype j = i + 1;
            std::string e = "e";
            if (j < n && (m_s[j] == u'+' || m_s[j] == u'-'))
                e.push_back(char(m_s[j++].unicode()));
            // An 'e' counts as an exponent only with a digit after it or after its sign. Otherwise
            // i stays before the 'e', and "2E" gives the number 2 and then the name E.
            if (j < n && isDigit(m_s[j])) {
                while (j < n && isDigit(m_s[j]))
                    e.push_back(char(m_s[j++].unicode()));
                s += e;
                i = j;
            }
        }
        if (s.size() > 400)
            { finish(LexToken::Invalid, i); return t; }
        t.num = std::strtod(s.c_str(), nullptr);
        { finish(LexToken::Number, i); return t; }
    }

    // Names that look like cells get here too: tryCell refuses "LOG10(" because of the bracket. A
    // leading digit cannot, since the number branch above always returns.
    if (isIdentChar(c)) {
        qsizetype i = m_pos;
        while (i < n && isIdentChar(m_s[i]))
            ++i;
        t.name = m_s.mid(m_pos, i - m_pos);
        qsizetype j = i;
        while (j < n && m_s[j] == u' ')
            ++j;
        // The token takes in the '(', so no LParen follows a Func. Testing this before TRUE and
        // FALSE makes "TRUE()" a function call and plain "TRUE" a value.
        if (j < n && m_s[j] == u'(')
            { finish(LexToken::Func, j + 1); return t; }
        if (t.name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            t.num = 1;
            { finish(LexToken::Bool, i); return t; }
        }
        if (t.name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            t.num = 0;
            { finish(LexToken::Bool, i); return t; }
        }
        { finish(LexToken::Name, i); return t; }
    }

    if (c == u'"') {
        qsizetype i = m_pos + 1;
        QString s;
        while (true) {
            // A string with no closing quote takes the rest of the text, so the next call returns
            // End.
            if (i >= n)
                { finish(LexToken::Invalid, n); return t; }
            if (m_s[i] == u'"') {
                // A doubled quote is one quote in the text: "a""b" gives a"b.
                if (i + 1 < n && m_s[i + 1] == u'"') {
                    s += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            s += m_s[i++];
        }
        t.text = s;
        { finish(LexToken::String, i); return t; }
    }

    if (c == u'#') {
        static const char *const texts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char *e : texts) {
            const QLatin1StringView ev(e);
            if (m_s.mid(m_pos).startsWith(ev, Qt::CaseInsensitive)) {
                // The result is used without a test, so each text in the list must be one that
                // errorFromText knows.
                t.err = *errorFromText(QString(ev));
                { finish(LexToken::Error, m_pos + ev.size()); return t; }
            }
        }
        { finish(LexToken::Invalid, m_pos + 1); return t; }
    }

    switch (c.unicode()) {
    case '{': {
        // readArray has already set the kind, the length and m_pos, so a good array is returned
        // without finish.
        if (m_inArray || !readArray(t))
            { finish(LexToken::Invalid, m_pos + 1); return t; }
        return t;
    }
    case '(': { finish(LexToken::LParen, m_pos + 1); return t; }
    case ')': { finish(LexToken::RParen, m_pos + 1); return t; }
    case ',':
    case ';': { finish(LexToken::Sep, m_pos + 1); return t; }
    case '+': case '-': case '*': case '/': case '^': case '&': case '=': case '%':
        t.op = char(c.unicode());
        { finish(LexToken::Op, m_pos + 1); return t; }
    case '<':
        if (m_pos + 1 < n && (m_s[m_pos + 1] == u'=' || m_s[m_pos + 1] == u'>')) {
            // Two-character operators get one letter each: 'l' for <=, 'n' for <> and, below, 'g'
            // for >=.
            t.op = m_s[m_pos + 1] == u'=' ? 'l' : 'n';
            { finish(LexToken::Op, m_pos + 2); return t; }
        }
        t.op = '<';
        { finish(LexToken::Op, m_pos + 1); return t; }
    case '>':
        if (m_pos + 1 < n && m_s[m_pos + 1] == u'=') {
            t.op = 'g';
            { finish(LexToken::Op, m_pos + 2); return t; }
        }
        t.op = '>';
        { finish(LexToken::Op, m_pos + 1); return t; }
    // What is left, such as a lone ':', becomes an Invalid token of one character.
    default: break;
    }
    { finish(LexToken::Invalid, m_pos + 1); return t; }
}

} // namespace wb
