// Text functions: TEXT (through the number formats), LEFT, RIGHT, MID, UPPER, LOWER, PROPER,
// TRIM, FIND, SEARCH, SUBSTITUTE, REPLACE, REPT, VALUE, CONCAT, TEXTJOIN, EXACT.
#include "platform/workbook/core/functions/FamilySupport.h"
#include "platform/workbook/core/InputParse.h"
#include "platform/workbook/core/NumberFormat.h"

#include <cmath>

namespace wb {

namespace {

// A text result longer than a cell may hold is refused.
constexpr qsizetype kMaxText = 32767;

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

// Reads argument i as text, an omitted one as an empty value. On an error value it fills e and
// returns false, so callers chain these calls with || and the first error in the chain is the one
// returned.
bool textArg(const Args &args, int i, QString &out, Value &e)
{
    const Value &v = args.has(i) ? args.val(i) : Value();
    if (v.isError()) {
        e = v;
        return false;
    }
    out = toText(v);
    return true;
}

// A count or position argument, taken whole.
bool wholeArg(const Args &args, int i, double def, double &out, Value &e)
{
    if (!args.number(i, def, out, e))
        return false;
    // The result stays a double because a count such as 1e300 fits no integer type; callers must
    // bound it before converting. Truncation goes toward zero, so -0.5 passes as a count of zero.
    out = std::trunc(out);
    return true;
}

// For results that can outgrow their input. REPT, CONCAT and TEXTJOIN test the limit themselves.
Item textResult(QString s)
{
    if (s.size() > kMaxText)
        return err(ErrorKind::Value);
    return itemOf(Value::text(s));
}

Item textFn(const Args &args)
{
    Value e;
    QString code;
    // The format code is read first, so its error wins over an error in the value.
    if (!textArg(args, 1, code, e))
        return itemOf(e);
    const Value &v = args.has(0) ? args.val(0) : Value();
    if (v.isError())
        return itemOf(v);
    const NumberFormat &f = NumberFormat::get(code);
    double x;
    // Text that reads as a number is formatted as that number; other text goes through the
    // format's text side.
    if (v.isText()) {
        if (auto n = parseNumber(v.text()))
            x = *n;
        else
            return textResult(f.formatText(v.text()));
    } else if (!toNumber(v, x, e)) {
        return itemOf(e);
    }
    return textResult(f.formatNumber(x, nullptr, args.date1904()));
}

template <int Side> Item sideFn(const Args &args) // Side: -1 LEFT, 1 RIGHT
{
    Value e;
    QString s;
    double n;
    if (!textArg(args, 0, s, e) || !wholeArg(args, 1, 1, n, e))
        return itemOf(e);
    if (n < 0)
        return err(ErrorKind::Value);
    // The count is capped while still a double, so the conversion cannot overflow; LEFT of "abc"
    // with 1e300 takes 3 characters.
    const qsizetype k = qsizetype(std::min<double>(n, double(s.size())));
    return itemOf(Value::text(Side < 0 ? s.left(k) : s.right(k)));
}

Item midFn(const Args &args)
{
    Value e;
    QString s;
    double start, n;
    if (!textArg(args, 0, s, e) || !wholeArg(args, 1, 0, start, e) || !wholeArg(args, 2, 0, n, e))
        return itemOf(e);
    if (start < 1 || n < 0)
        return err(ErrorKind::Value);
    // A start past the end is no error and gives empty text.
    if (start > double(s.size()))
        return itemOf(Value::text(QString()));
    // Positions count from 1, those of QString from 0. For "hello", start 4 and n 10, the count is
    // capped at 5 and mid(3, 5) stops at the end of the text with "lo".
    return itemOf(Value::text(s.mid(qsizetype(start) - 1, qsizetype(std::min<double>(n, double(s.size()))))));
}

template <int Case> Item caseFn(const Args &args) // -1 LOWER, 1 UPPER, 0 PROPER
{
    Value e;
    QString s;
    if (!textArg(args, 0, s, e))
        return itemOf(e);
    if (Case > 0) {
        // Character by character, so that the length stays; the sharp s has its own capital.
        for (QChar &c : s)
            c = c == QChar(0x00DF) ? QChar(0x1E9E) : c.toUpper();
        return itemOf(Value::text(s));
    }
    if (Case < 0)
        return itemOf(Value::text(s.toLower()));
    // A letter after anything but a letter starts a word.
    bool inWord = false;
    for (QChar &c : s) {
        // Digits and apostrophes end a word too: "it's 2nd" becomes "It'S 2Nd".
        c = inWord ? c.toLower() : c.toUpper();
        inWord = c.isLetter();
    }
    return itemOf(Value::text(s));
}

// TRIM: spaces off both ends, runs of spaces inside made one.
Item trimFn(const Args &args)
{
    Value e;
    QString s;
    if (!textArg(args, 0, s, e))
        return itemOf(e);
    QString out;
    out.reserve(s.size());
    // Remembers a run of spaces until the next other character arrives. Leading runs are dropped
    // because out is still empty, trailing ones because nothing follows. Tabs and no-break spaces
    // count as ordinary characters.
    bool space = false;
    for (QChar c : s) {
        if (c == u' ') {
            space = true;
            continue;
        }
        if (space && !out.isEmpty())
            out += u' ';
        space = false;
        out += c;
    }
    return itemOf(Value::text(out));
}

// FIND (case-sensitive) and SEARCH (without regard to case, with wildcards): the position of
// the first match at or after `start`.
template <bool Search> Item findFn(const Args &args)
{
    Value e;
    QString what, in;
    double start;
    if (!textArg(args, 0, what, e) || !textArg(args, 1, in, e) || !wholeArg(args, 2, 1, start, e))
        return itemOf(e);
    // An empty `in` is refused here as well, since even the default start of 1 lies beyond its
    // size of 0.
    if (start < 1 || start > double(in.size()) || what.isEmpty())
        return err(ErrorKind::Value);
    qsizetype pos = -1;
    if (!Search) {
        pos = in.indexOf(what, qsizetype(start) - 1, Qt::CaseSensitive);
    } else if (!hasWildcards(what)) {
        pos = in.indexOf(what, qsizetype(start) - 1, Qt::CaseInsensitive);
    } else {
        // The added star lets a match end anywhere, so trying the tails from left to right finds
        // the first place where one begins. For "b?d" in "abcd", the tail "abcd" fails and "bcd"
        // matches at index 1, which gives position 2.
        const QString pattern = what + u'*';
        for (qsizetype i = qsizetype(start) - 1; i < in.size() && pos < 0; ++i)
            if (wildcardMatch(pattern, QStringView(in).mid(i)))
                pos = i;
    }
    if (pos < 0)
        return err(ErrorKind::Value);
    return itemOf(Value::number(double(pos + 1)));
}

Item substituteFn(const Args &args)
{
    Value e;
    QString s, from, to;
    double nth = 0;
    if (!textArg(args, 0, s, e) || !textArg(args, 1, from, e) || !textArg(args, 2, to, e)
        || !wholeArg(args, 3, 0, nth, e))
        return itemOf(e);
    // An occurrence number, when given, must be at least 1; without one, all occurrences are
    // replaced.
    if (args.has(3) && nth < 1)
        return err(ErrorKind::Value);
    // An empty search text would match at every position, so the text is returned unchanged.
    if (from.isEmpty())
        return itemOf(Value::text(s));
    if (!args.has(3))
        return textResult(s.replace(from, to));
    // Starting at -1 makes the first search begin at index 0. Each later search begins one
    // character after the previous match's start, so matches may overlap here: the second "aa" in
    // "aaa" is at index 1.
    qsizetype pos = -1;
    for (double k = 0; k < nth; ++k) {
        pos = s.indexOf(from, pos + 1);
        // Fewer occurrences than asked for leave the text as it was. This also ends the loop early
        // for a huge nth.
        if (pos < 0)
            return itemOf(Value::text(s));
    }
    return textResult(s.replace(pos, from.size(), to));
}

Item replaceFn(const Args &args)
{
    Value e;
    QString s, with;
    double start, n;
    if (!textArg(args, 0, s, e) || !wholeArg(args, 1, 0, start, e) || !wholeArg(args, 2, 0, n, e)
        || !textArg(args, 3, with, e))
        return itemOf(e);
    if (start < 1 || n < 0)
        return err(ErrorKind::Value);
    // A start beyond the end is pulled back to it, which turns the replacement into an append:
    // "abc" with start 10, n 2 and "x" has at = 3 and len = 0 and gives "abcx". Both bounds are
    // applied before the conversion to an integer.
    const qsizetype at = qsizetype(std::min<double>(start - 1, double(s.size())));
    const qsizetype len = qsizetype(std::min<double>(n, double(s.size() - at)));
    return textResult(s.replace(at, len, with));
}

Item reptFn(const Args &args)
{
    Value e;
    QString s;
    double n;
    if (!textArg(args, 0, s, e) || !wholeArg(args, 1, 0, n, e))
        return itemOf(e);
    // The length is computed in doubles, so a huge count cannot overflow it. "ab" may be repeated
    // 16383 times (32766 characters) but not 16384 times.
    if (n < 0 || (!s.isEmpty() && n * double(s.size()) > double(kMaxText)))
        return err(ErrorKind::Value);
    if (s.isEmpty()) // any count of nothing; the count itself may be beyond any size
        return itemOf(Value::text(QString()));
    return itemOf(Value::text(s.repeated(qsizetype(n))));
}

Item valueFn(const Args &args)
{
    const Value &v = args.has(0) ? args.val(0) : Value();
    if (v.isError())
        return itemOf(v);
    // Numbers and empty values need no parsing; only text goes on to the forms below.
    if (v.isNumber() || v.isEmpty())
        return itemOf(Value::number(v.number()));
    if (v.isBoolean())
        return err(ErrorKind::Value);
    double serial;
    Value e;
    QString t = v.text().trimmed();
    // Accounting forms: (12) is -12; a leading dollar sign is the currency's.
    bool negative = false;
    // The size test leaves a bare "()" alone. The dollar sign is taken off after the parentheses,
    // so "($12)" passes through "$12" and "12" to -12.
    if (t.size() > 2 && t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'$'))
        t = t.mid(1);
    else if (t.startsWith(QLatin1String("-$")))
        t = u'-' + t.mid(2);
    if (auto n = parseNumber(t))
        return itemOf(Value::number(negative ? -*n : *n));
    // Dates are tried last and from the argument itself, not from t, so the stripping above has no
    // effect on them.
    if (dateArg(args, 0, serial, e))
        return itemOf(Value::number(serial));
    return err(ErrorKind::Value);
}

// The texts of the arguments in order, ranges cell by cell; false at the first error.
template <typename F> bool eachText(const Args &args, int from, Value &e, F &&fn)
{
    // Calls fn(text, empty) for each omitted argument and each cell. fn may already have run for
    // earlier cells when an error is met, so callers must drop what they have gathered on false.
    for (int i = from; i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing) {
            // An omitted argument still counts as one empty text, so TEXTJOIN can put a separator
            // beside it.
            fn(QString(), true);
            continue;
        }
        auto g = gridOf(it, e);
        if (!g)
            return false;
        for (const Value &v : g->values) {
            if (v.isError()) {
                e = v;
                return false;
            }
            // A cell holding empty text is reported as empty, just like a blank cell.
            fn(toText(v), v.isEmpty() || (v.isText() && v.text().isEmpty()));
        }
    }
    return true;
}

Item concatFn(const Args &args)
{
    Value e;
    QString s;
    // The callback cannot stop the walk, so it only notes the overflow; an error value in a later
    // cell therefore still wins over the length error.
    bool tooLong = false;
    if (!eachText(args, 0, e, [&](const QString &t, bool) {
            s += t;
            tooLong = tooLong || s.size() > kMaxText;
        }))
        return itemOf(e);
    return tooLong ? err(ErrorKind::Value) : itemOf(Value::text(s));
}

Item textJoinFn(const Args &args)
{
    Value e;
    QString sep;
    bool skipEmpty;
    if (!textArg(args, 0, sep, e))
        return itemOf(e);
    if (!toBool(args.has(1) ? args.val(1) : Value(), skipEmpty, e))
        return itemOf(e);
    QString s;
    // A flag is needed because s may still be empty after the first text: joining "" and "a" with
    // a comma, without skipping, gives ",a".
    bool first = true, tooLong = false;
    if (!eachText(args, 2, e, [&](const QString &t, bool empty) {
            if (skipEmpty && empty)
                return;
            if (!first)
                s += sep;
            first = false;
            s += t;
            tooLong = tooLong || s.size() > kMaxText;
        }))
        return itemOf(e);
    return tooLong ? err(ErrorKind::Value) : itemOf(Value::text(s));
}

Item exactFn(const Args &args)
{
    Value e;
    QString a, b;
    if (!textArg(args, 0, a, e) || !textArg(args, 1, b, e))
        return itemOf(e);
    // The comparison is case-sensitive and made on texts, so the number 1 equals the text "1".
    return itemOf(Value::boolean(a == b));
}

const FunctionDef kRows[] = {
    {"TEXT", 2, 2, textFn},
    {"LEFT", 1, 2, sideFn<-1>},
    {"RIGHT", 1, 2, sideFn<1>},
    {"MID", 3, 3, midFn},
    {"UPPER", 1, 1, caseFn<1>},
    {"LOWER", 1, 1, caseFn<-1>},
    {"PROPER", 1, 1, caseFn<0>},
    {"TRIM", 1, 1, trimFn},
    {"FIND", 2, 3, findFn<false>},
    {"SEARCH", 2, 3, findFn<true>},
    {"SUBSTITUTE", 3, 4, substituteFn},
    {"REPLACE", 4, 4, replaceFn},
    {"REPT", 2, 2, reptFn},
    {"VALUE", 1, 1, valueFn},
    {"CONCAT", 1, 255, concatFn, FunctionDef::NewPrefix},
    {"TEXTJOIN", 3, 255, textJoinFn, FunctionDef::NewPrefix},
    {"EXACT", 2, 2, exactFn},
};

} // namespace

std::span<const FunctionDef> stringFunctions()
{
    return kRows;
}

} // namespace wb
