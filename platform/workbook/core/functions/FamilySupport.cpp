// Block caches, criteria, wildcards and number lists of the function families.
#include "platform/workbook/core/functions/FamilySupport.h"
#include "platform/workbook/core/InputParse.h"

#include <QDate>
#include <QHash>
#include <cstring>
#include <unordered_map>

namespace wb {

namespace {

// Blocks larger than this are read cell by cell instead of being cached.
constexpr long long kMaxGridCells = 4'000'000;

// Identifies a block by sheet address and corners, not by contents. Whatever is cached under it is
// valid only while the sheet object lives and its cells keep their values, which is why
// newCalculationRound empties the caches.
struct RangeKey {
    const Sheet *sheet;
    int row, col, row2, col2;
    bool operator==(const RangeKey &) const = default;
};
struct RangeKeyHash {
    size_t operator()(const RangeKey &k) const
    {
        size_t h = std::hash<const void *>()(k.sheet);
        for (int v : {k.row, k.col, k.row2, k.col2})
            h = h * 0x9E3779B97F4A7C15ull + size_t(v);
        return h;
    }
};

// A key of an exact-match index: numbers by value, texts without regard to case.
struct LookupKey {
    int type; // 0 number, 1 text, 2 boolean
    double num;
    QString text;
    bool operator==(const LookupKey &) const = default;
};
struct LookupKeyHash {
    size_t operator()(const LookupKey &k) const
    {
        return k.type == 1 ? qHash(k.text) : std::hash<double>()(k.num) ^ size_t(k.type);
    }
};
// Turns a value into an index key, or returns false for empty cells and errors, which are never
// indexed or found. Both zeros become 0.0 and text is case-folded, so that values meant to be
// equal give equal keys and hashes.
bool lookupKey(const Value &v, LookupKey &k)
{
    switch (v.type()) {
    case Value::Type::Number: k = {0, v.number() == 0 ? 0.0 : v.number(), {}}; return true;
    case Value::Type::Text: k = {1, 0, v.text().toCaseFolded()}; return true;
    case Value::Type::Boolean: k = {2, v.number(), {}}; return true;
    default: return false;
    }
}

struct IndexKey {
    RangeKey range;
    bool column;
    int line;
    bool operator==(const IndexKey &) const = default;
};
// The lowest bit carries the direction, so row 3 and column 3 of one block normally hash apart.
struct IndexKeyHash {
    size_t operator()(const IndexKey &k) const { return RangeKeyHash()(k.range) * 31 + size_t(k.line) * 2 + k.column; }
};
// Maps each value of one row or column to its first position. `uses` counts the lookups made
// before building, so that lines searched once or twice don't pay for an index.
struct LineIndex {
    int uses = 0;
    std::unordered_map<LookupKey, int, LookupKeyHash> first;
    bool built = false;
};

// Everything remembered within a calculation round. Each thread has its own copy, so no locking is
// needed, but newCalculationRound clears only the copy of the thread that calls it.
struct Caches {
    std::unordered_map<RangeKey, std::shared_ptr<const Grid>, RangeKeyHash> grids;
    std::unordered_map<IndexKey, LineIndex, IndexKeyHash> indexes;
    QHash<QString, Value> memo;
};
thread_local Caches t_caches;

RangeKey keyOf(const Token &t)
{
    return {t.sheet, t.row, t.col, t.row2, t.col2};
}

} // namespace

void newCalculationRound()
{
    t_caches.grids.clear();
    t_caches.indexes.clear();
    t_caches.memo.clear();
}

// Null means nothing is stored; a stored error is a hit like any other value. The pointer leads
// into the hash and may dangle after the next memoStore or newCalculationRound, so copy the value
// at once.
const Value *memoFind(const QString &key)
{
    auto f = t_caches.memo.constFind(key);
    return f == t_caches.memo.constEnd() ? nullptr : &*f;
}

void memoStore(const QString &key, const Value &v)
{
    t_caches.memo.insert(key, v);
}

namespace {

// Raw bits as UTF-16 units: the key is compared, never shown.
void appendBits(QString &k, quint64 bits)
{
    for (int i = 0; i < 4; ++i, bits >>= 16)
        k += QChar(char16_t(bits & 0xFFFF));
}

} // namespace

// Builds the memo key from the function letter and one tagged entry per argument. The tags keep
// the number 1, the text "1" and TRUE apart. The memo is shared, so each function needs a letter
// of its own.
QString argumentsKey(char function, const Args &args)
{
    QString k;
    k.reserve(8 + args.n * 12);
    k += QChar::fromLatin1(function);
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        // Array contents are not put into keys; the empty string tells the caller to skip the
        // memo.
        if (it.array)
            return QString();
        if (it.missing) {
            k += u'M';
            continue;
        }
        // A range enters by its position alone, which keeps the key short however many cells it
        // covers. A result kept under it therefore relies on those cells not changing during the
        // round.
        if (it.ref && it.ref->op == Op::Range) {
            const Token &t = *it.ref;
            k += u'R';
            appendBits(k, quint64(quintptr(t.sheet)));
            appendBits(k, (quint64(quint32(t.row)) << 32) | quint32(t.col));
            appendBits(k, (quint64(quint32(t.row2)) << 32) | quint32(t.col2));
            continue;
        }
        const Value &v = deref(it);
        switch (v.type()) {
        case Value::Type::Empty: k += u'E'; break;
        case Value::Type::Number: {
            k += u'N';
            const double x = v.number();
            quint64 bits;
            std::memcpy(&bits, &x, sizeof bits);
            appendBits(k, bits);
            break;
        }
        case Value::Type::Text:
            k += u'T';
            // The length goes first so that the end of the text is known and its characters can't
            // be taken for the tags of the next argument.
            appendBits(k, quint64(v.text().size()));
            k += v.text();
            break;
        case Value::Type::Boolean: k += v.boolean() ? u'1' : u'0'; break;
        case Value::Type::Error: k += u'!'; k += QChar(char16_t(v.error())); break;
        }
    }
    return k;
}

// Gives any argument as a block, so that callers can loop over ranges, arrays and single values
// alike. Ranges are cached and shared, hence the const result; arrays and single values get a new
// Grid each time. A range of more than kMaxGridCells cells returns null with #NUM! in err.
std::shared_ptr<const Grid> gridOf(const Item &it, Value &err)
{
    if (it.ref && it.ref->op == Op::Range) {
        const Token &t = *it.ref;
        const RangeKey key = keyOf(t);
        auto f = t_caches.grids.find(key);
        if (f != t_caches.grids.end())
            return f->second;
        const long long area = (long long)(t.row2 - t.row + 1) * (long long)(t.col2 - t.col + 1);
        if (area > kMaxGridCells) {
            err = Value::error(ErrorKind::Num);
            return nullptr;
        }
        auto g = std::make_shared<Grid>();
        g->rows = t.row2 - t.row + 1;
        g->cols = t.col2 - t.col + 1;
        g->values.resize(size_t(area));
        const Sheet::Store &st = Engine::storeOf(t.sheet);
        // Takes the cheaper way to fill the block. Ten cells on a sheet storing 50,000 cost ten
        // lookups, while a range of 1,000,000 rows on a sheet storing 500 cells costs one pass
        // over those 500. Cells not in the store stay empty either way.
        if (area <= (long long)st.cells.size()) {
            for (int r = 0; r < g->rows; ++r)
                for (int c = 0; c < g->cols; ++c) {
                    auto cell = st.cells.find(Sheet::Store::key(t.row + r, t.col + c));
                    if (cell != st.cells.end())
                        g->values[size_t(r) * size_t(g->cols) + size_t(c)] = cell->second.value;
                }
        } else {
            for (const auto &[k, cell] : st.cells)
                if (cell.row >= t.row && cell.row <= t.row2 && cell.col >= t.col && cell.col <= t.col2)
                    g->values[size_t(cell.row - t.row) * size_t(g->cols) + size_t(cell.col - t.col)] = cell.value;
        }
        t_caches.grids.emplace(key, g);
        return g;
    }
    auto g = std::make_shared<Grid>();
    if (it.array) {
        g->rows = it.array->rows;
        g->cols = it.array->cols;
        g->values = it.array->values;
    } else {
        // A single value becomes a block of one element, with the Grid's default rows and cols; an
        // omitted argument becomes one empty element.
        g->values.push_back(it.missing ? Value() : deref(it));
    }
    return g;
}

// Reads the value r rows down and c columns right of the argument's top left cell. A reference may
// be left behind: with D5 and the offsets 2 and 1 this reads E7. Arrays end at their own bounds
// and a single value exists only at offset 0, 0; beyond that the result is empty.
Value cellBeside(const Item &it, int r, int c)
{
    if (it.ref) {
        const Token &t = *it.ref;
        const Sheet::Store &st = Engine::storeOf(t.sheet);
        auto f = st.cells.find(Sheet::Store::key(t.row + r, t.col + c));
        return f == st.cells.end() ? Value() : f->second.value;
    }
    if (it.array)
        return r < it.array->rows && c < it.array->cols ? it.array->at(r, c) : Value();
    return r == 0 && c == 0 ? deref(it) : Value();
}

// Returns the position, counted from 0 within the block, of the first value equal to the key, or
// -1. `line` is a column of the block when `column` is set and a row otherwise. An empty or error
// key finds nothing.
int exactIndexOf(const Item &range, const std::shared_ptr<const Grid> &g, bool column, int line, const Value &key)
{
    const int n = column ? g->rows : g->cols;
    auto at = [&](int i) -> const Value & { return column ? g->at(i, line) : g->at(line, i); };
    LookupKey k;
    if (!lookupKey(key, k))
        return -1;
    // A text key may also find a number whose text it is ("40" finds 40).
    std::optional<double> asNumber;
    if (key.isText())
        asNumber = parseNumber(key.text());
    auto equal = [&](const Value &v) {
        if (key.isText() && asNumber && v.isNumber())
            return approxEqual(v.number(), *asNumber);
        if (v.type() != key.type())
            return false;
        return compareValues(v, key) == 0;
    };
    // Short lines are scanned directly. So are keys that read as numbers in text form, because
    // they may match a number or a text and the index keeps those types apart.
    if (range.ref && range.ref->op == Op::Range && n > 16 && !asNumber) {
        LineIndex &ix = t_caches.indexes[IndexKey{keyOf(*range.ref), column, line}];
        // The first two lookups in a line scan it; the third builds the index.
        if (!ix.built && ++ix.uses > 2) {
            // Filling from the end lets earlier positions overwrite later ones: for 5, 7, 5 the
            // key 5 is set to 2 and then to 0, the same answer a scan gives.
            for (int i = n - 1; i >= 0; --i) {
                LookupKey e;
                if (lookupKey(at(i), e))
                    ix.first[e] = i;
            }
            ix.built = true;
        }
        // For text and booleans the index is final, even on a miss.
        if (ix.built && k.type != 0) {
            auto f = ix.first.find(k);
            return f == ix.first.end() ? -1 : f->second;
        }
        if (ix.built) {
            // Numbers equal within the last digits are equal: the index holds exact values, so
            // a miss is checked by a scan only when a near value could be there.
            auto f = ix.first.find(k);
            if (f != ix.first.end())
                return f->second;
        }
    }
    for (int i = 0; i < n; ++i)
        if (equal(at(i)))
            return i;
    return -1;
}

// The tilde counts too, although it matches nothing by itself: a pattern such as "a~*" must reach
// wildcardMatch to have its escape removed.
bool hasWildcards(QStringView p)
{
    for (QChar c : p)
        if (c == u'*' || c == u'?' || c == u'~')
            return true;
    return false;
}

// Matches the whole text, ignoring case. With "a*bc" on "abbc" the star first takes nothing, "c"
// then fails against the second "b", and the match resumes after the star with one more character
// given to it, which succeeds.
bool wildcardMatch(QStringView p, QStringView t)
{
    // Greedy with one backtrack point per star: linear in practice, never recursive.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    while (ti < t.size()) {
        if (pi < p.size()) {
            const QChar c = p[pi];
            if (c == u'*') {
                starP = ++pi;
                starT = ti;
                continue;
            }
            if (c == u'?') {
                ++pi;
                ++ti;
                continue;
            }
            // A tilde escapes only a star, a question mark or another tilde; before anything else
            // it is an ordinary character.
            if (c == u'~' && pi + 1 < p.size() && (p[pi + 1] == u'*' || p[pi + 1] == u'?' || p[pi + 1] == u'~')) {
                if (same(p[pi + 1], t[ti])) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (same(c, t[ti])) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    // The text is used up, so what remains of the pattern may only be stars, which can match
    // nothing.
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

// Splits a criterion such as ">=10" into comparison and operand once, so that matches can run per
// cell without parsing. The order of the attempts decides the operand's type: number, boolean,
// error name, then plain text.
Criterion::Criterion(const Value &crit)
{
    if (!crit.isText()) {
        // A criterion taken from an empty cell looks for the number 0, unlike the text "", which
        // looks for blanks.
        m_value = crit.isEmpty() ? Value::number(0) : crit;
        return;
    }
    QStringView s(crit.text());
    // Two-character operators first.
    static const struct {
        const char16_t *op;
        Cmp cmp;
    } kOps[] = {{u"<>", Cmp::Ne}, {u"<=", Cmp::Le}, {u">=", Cmp::Ge}, {u"<", Cmp::Lt}, {u">", Cmp::Gt}, {u"=", Cmp::Eq}};
    // With "<" tried before "<=", the criterion "<=5" would become "less than" the text "=5".
    for (const auto &o : kOps) {
        const QStringView op(o.op);
        if (s.startsWith(op)) {
            m_cmp = o.cmp;
            s = s.mid(op.size());
            break;
        }
    }
    if (s.isEmpty()) {
        m_value = Value(); // "" and "=" find empty cells, "<>" the others
        return;
    }
    if (auto n = parseNumber(s)) {
        m_value = Value::number(*n);
        m_numericText = true;
        m_rest = s.toString();
        return;
    }
    if (s.compare(u"TRUE", Qt::CaseInsensitive) == 0) {
        m_value = Value::boolean(true);
        return;
    }
    if (s.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        m_value = Value::boolean(false);
        return;
    }
    if (auto e = errorFromText(s)) {
        m_value = Value::error(*e);
        return;
    }
    m_value = Value::text(s.toString());
    // Patterns have meaning only for equality; after "<" or ">" a star is compared as a plain
    // character.
    m_wild = (m_cmp == Cmp::Eq || m_cmp == Cmp::Ne) && hasWildcards(s);
}

bool Criterion::holds(int order) const
{
    switch (m_cmp) {
    case Cmp::Eq: return order == 0;
    case Cmp::Ne: return order != 0;
    case Cmp::Lt: return order < 0;
    case Cmp::Le: return order <= 0;
    case Cmp::Gt: return order > 0;
    case Cmp::Ge: return order >= 0;
    }
    return false;
}

// Tests one cell. Each branch reduces the comparison to an order of -1, 0 or 1, which holds checks
// against the operator; where only equality matters, 1 merely stands for "different".
bool Criterion::matches(const Value &v) const
{
    const bool equality = m_cmp == Cmp::Eq || m_cmp == Cmp::Ne;
    // Only "=" and "<>" have a meaning without an operand; a lone "<" or ">" matches nothing. A
    // cell holding empty text counts as blank.
    if (m_value.isEmpty()) {
        const bool blank = v.isEmpty() || (v.isText() && v.text().isEmpty());
        return m_cmp == Cmp::Ne ? !blank : m_cmp == Cmp::Eq && blank;
    }
    // "12.5" also finds the text 12.5
    if (m_numericText && v.isText() && equality)
        return holds(v.text().compare(m_rest, Qt::CaseInsensitive) == 0 ? 0 : 1);
    // A pattern also finds numbers through their text, as Calc matches them.
    if (m_wild && (v.isText() || v.isNumber()))
        return holds(wildcardMatch(m_value.text(), toText(v)) ? 0 : 1);
    // Values of another type match only <>; so do empty cells.
    if (v.type() != m_value.type())
        return m_cmp == Cmp::Ne;
    switch (v.type()) {
    case Value::Type::Number: {
        // Clearly apart first: approxEqual decides only within the last digits.
        const double a = v.number(), b = m_value.number(), band = std::fabs(b) * 4e-15;
        if (a < b - band)
            return holds(-1);
        if (a > b + band)
            return holds(1);
        return holds(approxEqual(a, b) ? 0 : a < b ? -1 : 1);
    }
    case Value::Type::Text: {
        const int c = v.text().compare(m_value.text(), Qt::CaseInsensitive);
        return holds(c < 0 ? -1 : c > 0 ? 1 : 0);
    }
    case Value::Type::Boolean: return holds(v.number() < m_value.number() ? -1 : v.number() > m_value.number() ? 1 : 0);
    // Errors have no order, so "<" and its like never match them.
    case Value::Type::Error: return equality && holds(v.error() == m_value.error() ? 0 : 1);
    case Value::Type::Empty: break;
    }
    return false;
}

// Appends the numbers of arguments from `from` up to but not including `to`. The first error stops
// the work and returns false, with the numbers found so far left in `out`.
bool collectNumbers(const Args &args, int from, int to, std::vector<double> &out, Value &err)
{
    for (int i = from; i < to && i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing)
            continue;
        if ((it.ref && it.ref->op == Op::Range) || it.array) {
            std::shared_ptr<const Grid> g = gridOf(it, err);
            if (!g)
                return false;
            for (const Value &v : g->values) {
                if (v.isError()) {
                    err = v;
                    return false;
                }
                if (v.isNumber())
                    out.push_back(v.number());
            }
            continue;
        }
        const Value &v = deref(it);
        if (it.ref) { // a single cell: as in a range
            if (v.isError()) {
                err = v;
                return false;
            }
            if (v.isNumber())
                out.push_back(v.number());
            continue;
        }
        // A value given directly is held to stricter rules than a cell: booleans count and text is
        // #VALUE!, where a cell with either would be passed over.
        switch (v.type()) {
        case Value::Type::Number:
        case Value::Type::Boolean: out.push_back(v.number()); break;
        case Value::Type::Error: err = v; return false;
        case Value::Type::Text: err = Value::error(ErrorKind::Value); return false;
        case Value::Type::Empty: break;
        }
    }
    return true;
}

// Reads an argument as a serial number. Text that is a number is taken as the serial itself; only
// then is it tried as a date, so in the 1900 system "2023-03-15" gives 45000. An omitted argument
// goes to toNumber as an empty value.
bool dateArg(const Args &args, int i, double &serial, Value &err)
{
    const Value &v = args.has(i) ? args.val(i) : Value();
    if (v.isText()) {
        if (auto n = parseNumber(v.text())) {
            serial = *n;
            return true;
        }
        // ISO dates and the English (United States) month/day/year
        const QString t = v.text().trimmed();
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
        if (!d.isValid()) {
            err = Value::error(ErrorKind::Value);
            return false;
        }
        serial = serialOf(daysFromCivil(d.year(), d.month(), d.day()), args.date1904());
        return true;
    }
    return toNumber(v, serial, err);
}

} // namespace wb

