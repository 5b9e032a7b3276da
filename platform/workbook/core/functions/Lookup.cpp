// Lookup and reference functions: VLOOKUP, HLOOKUP, MATCH, INDEX, CHOOSE and the position
// functions ROW, COLUMN, ROWS, COLUMNS.
#include "platform/workbook/core/functions/FamilySupport.h"

#include <cmath>

namespace wb {

namespace {

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

// Same kind of value, for the sorted searches: numbers with numbers, texts with texts.
bool sameKind(const Value &a, const Value &b)
{
    return a.type() == b.type();
}

// Sorted search: the last position whose value is <= key (ascending) or >= key (descending),
// -1 when there is none. Values of another kind than the key are stepped over.
int sortedSearch(int n, const std::function<const Value &(int)> &at, const Value &key, bool descending)
{
    int lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        // Step to the nearest value of the key's kind within [lo, hi].
        int m = mid;
        while (m <= hi && !sameKind(at(m), key))
            ++m;
        if (m > hi) {
            m = mid - 1;
            while (m >= lo && !sameKind(at(m), key))
                --m;
            if (m < lo)
                break;
        }
        const int c = compareValues(at(m), key);
        const bool before = descending ? c >= 0 : c <= 0;
        if (before) {
            found = m;
            lo = m + 1;
        } else {
            hi = m - 1;
        }
    }
    return found;
}

// Exact search with wildcards for a text key; -1 when not there.
int exactSearch(const Item &range, const std::shared_ptr<const Grid> &g, bool column, int line, const Value &key)
{
    if (key.isText() && hasWildcards(key.text())) {
        const int n = column ? g->rows : g->cols;
        for (int i = 0; i < n; ++i) {
            const Value &v = column ? g->at(i, line) : g->at(line, i);
            // numbers through their text, as Calc matches them
            if ((v.isText() || v.isNumber()) && wildcardMatch(key.text(), toText(v)))
                return i;
        }
        return -1;
    }
    return exactIndexOf(range, g, column, line, key);
}

Item lookup(const Args &args, bool vertical)
{
    const Value &key = args.has(0) ? args.val(0) : Value();
    if (key.isError())
        return itemOf(key);
    Value e;
    double index;
    if (!args.number(2, 0, index, e))
        return itemOf(e);
    bool sorted = true;
    if (args.has(3) && !toBool(args.val(3), sorted, e))
        return itemOf(e);
    std::shared_ptr<const Grid> g = gridOf(args.a[1], e);
    if (!g)
        return itemOf(e);
    const int line = truncToInt(index) - 1;
    if (line < 0 || line >= (vertical ? g->cols : g->rows))
        return err(ErrorKind::Value);
    if (key.isEmpty())
        return err(ErrorKind::NA);
    int pos;
    if (sorted)
        pos = sortedSearch(vertical ? g->rows : g->cols,
                           [&](int i) -> const Value & { return vertical ? g->at(i, 0) : g->at(0, i); }, key, false);
    else
        pos = exactSearch(args.a[1], g, vertical, 0, key);
    if (pos < 0)
        return err(ErrorKind::NA);
    const Value &v = vertical ? g->at(pos, line) : g->at(line, pos);
    return itemOf(v.isEmpty() ? Value::number(0) : v);
}

Item vlookupFn(const Args &args) { return lookup(args, true); }
Item hlookupFn(const Args &args) { return lookup(args, false); }

// MATCH(key, line, type): 1 sorted ascending (the default), 0 exact, -1 sorted descending.
Item matchFn(const Args &args)
{
    const Value &key = args.has(0) ? args.val(0) : Value();
    if (key.isError())
        return itemOf(key);
    Value e;
    double type;
    if (!args.number(2, 1, type, e))
        return itemOf(e);
    std::shared_ptr<const Grid> g = gridOf(args.a[1], e);
    if (!g)
        return itemOf(e);
    if (g->rows > 1 && g->cols > 1)
        return err(ErrorKind::NA);
    const bool column = g->cols == 1;
    const int n = column ? g->rows : g->cols;
    int pos;
    if (type == 0)
        pos = exactSearch(args.a[1], g, column, 0, key);
    else
        pos = sortedSearch(n, [&](int i) -> const Value & { return column ? g->at(i, 0) : g->at(0, i); }, key, type < 0);
    if (pos < 0)
        return err(ErrorKind::NA);
    return itemOf(Value::number(pos + 1));
}

// INDEX(block, row, column): a row or column of 0 stands for the whole column or row.
Item indexFn(const Args &args)
{
    Value e;
    double r, c;
    if (!args.number(1, 0, r, e) || !args.number(2, 0, c, e))
        return itemOf(e);
    std::shared_ptr<const Grid> g = gridOf(args.a[0], e);
    if (!g)
        return itemOf(e);
    int row = truncToInt(r), col = truncToInt(c);
    if (!args.has(2) && g->rows == 1 && args.n < 3) { // INDEX(row block, n): the n-th column
        col = row;
        row = 1;
    }
    if (row < 0 || col < 0 || row > g->rows || col > g->cols)
        return err(ErrorKind::Value);
    if (row == 0 && g->rows == 1)
        row = 1;
    if (col == 0 && g->cols == 1)
        col = 1;
    if (row > 0 && col > 0) {
        const Value &v = g->at(row - 1, col - 1);
        return itemOf(v.isEmpty() ? Value::number(0) : v);
    }
    auto m = std::make_shared<Matrix>();
    m->rows = row == 0 ? g->rows : 1;
    m->cols = col == 0 ? g->cols : 1;
    for (int i = 0; i < g->rows; ++i)
        for (int j = 0; j < g->cols; ++j)
            if ((row == 0 || i == row - 1) && (col == 0 || j == col - 1))
                m->values.push_back(g->at(i, j));
    Item out;
    out.array = std::move(m);
    return out;
}

Item chooseFn(const Args &args)
{
    Value e;
    double x;
    if (!args.number(0, 0, x, e))
        return itemOf(e);
    const int i = truncToInt(x);
    if (i < 1 || i >= args.n)
        return err(ErrorKind::Value);
    if (!args.has(i))
        return itemOf(Value::number(0));
    return args.a[i];
}

// The position of a reference argument, or of the formula's own cell when there is none.
template <bool Row> Item positionFn(const Args &args)
{
    if (args.n == 0 || !args.has(0)) {
        if (!args.cell)
            return err(ErrorKind::Value);
        return itemOf(Value::number(Row ? args.cell->row : args.cell->col));
    }
    const Token *t = args.a[0].ref;
    if (!t)
        return err(ErrorKind::Value);
    return itemOf(Value::number(Row ? t->row : t->col));
}

template <bool Row> Item extentFn(const Args &args)
{
    const Item &it = args.a[0];
    if (it.ref) {
        const Token &t = *it.ref;
        if (t.op == Op::Ref)
            return itemOf(Value::number(1));
        return itemOf(Value::number(Row ? t.row2 - t.row + 1 : t.col2 - t.col + 1));
    }
    if (it.array)
        return itemOf(Value::number(Row ? it.array->rows : it.array->cols));
    if (it.v.isError())
        return itemOf(it.v);
    return itemOf(Value::number(1));
}

const FunctionDef kRows[] = {
    {"VLOOKUP", 3, 4, vlookupFn},
    {"HLOOKUP", 3, 4, hlookupFn},
    {"MATCH", 2, 3, matchFn},
    {"INDEX", 2, 3, indexFn},
    {"CHOOSE", 2, 255, chooseFn},
    {"ROW", 0, 1, positionFn<true>},
    {"COLUMN", 0, 1, positionFn<false>},
    {"ROWS", 1, 1, extentFn<true>},
    {"COLUMNS", 1, 1, extentFn<false>},
};

} // namespace

std::span<const FunctionDef> lookupFunctions()
{
    return kRows;
}

} // namespace wb
