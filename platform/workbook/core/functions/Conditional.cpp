// Conditional aggregates: SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS, MAXIFS,
// MINIFS, and SUMPRODUCT.
#include "platform/workbook/core/functions/FamilySupport.h"

#include <cmath>
#include <limits>

namespace wb {

namespace {

// Aggregates the cells that meet one or more criteria, and sums products of whole blocks. Each
// conditional function is an instance of conditionalFn, which asks the memo first, then lets
// singleCriterion or multiCriteria fill a Tally, and has result turn that Tally into the answer.
// Both scanners read blocks through gridOf, which shares ranges between calls, and report failure
// by returning false with the error in their last parameter. SUMPRODUCT uses neither Tally nor
// memo.
Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

// Running totals over the accepted cells. Values that are not numbers pass without effect, except
// that the first error is kept and later replaces the whole result. The infinite starting bounds
// give way to the first finite number, so result must check count before using them.
struct Tally {
    double sum = 0;
    long long count = 0;
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    Value error;
    void add(const Value &v)
    {
        if (v.isError()) {
            if (!error.isError())
                error = v;
            return;
        }
        if (!v.isNumber())
            return;
        sum += v.number();
        ++count;
        min = std::min(min, v.number());
        max = std::max(max, v.number());
    }
};

// SUMIF(range, criterion, sum range): the sum range takes the criteria range's shape from its
// top left cell. `counting`: COUNTIF, which has no sum range.
bool singleCriterion(const Args &args, Tally &t, bool counting, Value &e)
{
    std::shared_ptr<const Grid> g = gridOf(args.a[0], e);
    if (!g)
        return false;
    // An omitted criterion becomes an empty value, which Criterion turns into the number 0.
    const Value crit = args.has(1) ? args.val(1) : Value();
    if (crit.isError()) {
        e = crit;
        return false;
    }
    const Criterion c(crit);
    const bool own = counting || !args.has(2);
    std::shared_ptr<const Grid> sums;
    // The sum block is read whole only when it is a range of exactly the criteria range's shape.
    // Otherwise sums stays null and each match reads its partner through cellBeside: SUMIF(A1:A3,
    // 1, C1) draws on C1 to C3.
    if (!own && args.a[2].ref && args.a[2].ref->op == Op::Range && args.a[2].ref->row2 - args.a[2].ref->row + 1 == g->rows
        && args.a[2].ref->col2 - args.a[2].ref->col + 1 == g->cols) {
        sums = gridOf(args.a[2], e);
        if (!sums)
            return false;
    }
    for (int r = 0; r < g->rows; ++r)
        for (int col = 0; col < g->cols; ++col) {
            const Value &v = g->at(r, col);
            if (!c.matches(v))
                continue;
            // COUNTIF bypasses add, which would leave out matching text and turn a matched error
            // into the result.
            if (counting)
                ++t.count;
            else if (own)
                t.add(v);
            else if (sums)
                t.add(sums->at(r, col));
            else
                t.add(cellBeside(args.a[2], r, col));
        }
    return true;
}

// The *IFS forms: (value range, range1, criterion1, ...), or COUNTIFS (range1, criterion1, ...).
bool multiCriteria(const Args &args, int first, Tally &t, Value &e)
{
    // What follows the value range must be pairs, at least one: SUMIFS with 4 arguments leaves 3,
    // which is odd, and gives #VALUE!. This also guarantees that ranges[0] exists below.
    if ((args.n - first) % 2 != 0 || args.n - first < 2) {
        e = Value::error(ErrorKind::Value);
        return false;
    }
    std::shared_ptr<const Grid> values;
    if (first == 1) {
        values = gridOf(args.a[0], e);
        if (!values)
            return false;
    }
    std::vector<std::shared_ptr<const Grid>> ranges;
    std::vector<Criterion> crits;
    for (int i = first; i < args.n; i += 2) {
        auto g = gridOf(args.a[i], e);
        if (!g)
            return false;
        const Value crit = args.has(i + 1) ? args.val(i + 1) : Value();
        if (crit.isError()) {
            e = crit;
            return false;
        }
        ranges.push_back(g);
        crits.emplace_back(crit);
    }
    const int rows = ranges[0]->rows, cols = ranges[0]->cols;
    // Rows and columns must both agree; an equal cell count is not enough, so A1:A4 beside A1:D1
    // is refused.
    for (const auto &g : ranges)
        if (g->rows != rows || g->cols != cols) {
            e = Value::error(ErrorKind::Value);
            return false;
        }
    if (values && (values->rows != rows || values->cols != cols)) {
        e = Value::error(ErrorKind::Value);
        return false;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool all = true;
            for (size_t k = 0; k < ranges.size() && all; ++k)
                all = crits[k].matches(ranges[k]->at(r, c));
            if (!all)
                continue;
            if (values)
                t.add(values->at(r, c));
            else
                ++t.count;
        }
    return true;
}

enum class Want { Sum, Count, Average, Max, Min };

Item result(const Tally &t, Want w)
{
    if (t.error.isError())
        return itemOf(t.error);
    switch (w) {
    case Want::Sum: return itemOf(numberResult(t.sum));
    case Want::Count: return itemOf(Value::number(double(t.count)));
    // With no number accepted the average is a division by zero, while the largest and smallest
    // are 0 instead of the infinite bounds.
    case Want::Average: return t.count ? itemOf(numberResult(t.sum / double(t.count))) : err(ErrorKind::Div0);
    case Want::Max: return itemOf(Value::number(t.count ? t.max : 0));
    case Want::Min: return itemOf(Value::number(t.count ? t.min : 0));
    }
    return err(ErrorKind::Value);
}

// A sheet of SUMIFs over one table mostly repeats its criteria: each distinct call is computed
// once per calculation.
template <Want W, bool Multi> Item conditionalFn(const Args &args)
{
    // The letter separates functions called with equal arguments: SUMIF gets 'a', COUNTIF 'b',
    // SUMIFS 'i' (0 + 8) and COUNTIFS 'j'. The offset leaves room for Want values 0 to 7.
    const QString key = argumentsKey(char('a' + int(W) + (Multi ? 8 : 0)), args);
    if (!key.isEmpty())
        if (const Value *v = memoFind(key))
            return itemOf(*v);
    Tally t;
    Value e;
    const bool ok = Multi ? multiCriteria(args, W == Want::Count ? 0 : 1, t, e) : singleCriterion(args, t, W == Want::Count, e);
    const Item r = ok ? result(t, W) : itemOf(e);
    // Errors are stored as well, so a failing call is not worked out again.
    if (!key.isEmpty())
        memoStore(key, r.v);
    return r;
}
template <Want W> Item ifFn(const Args &args) { return conditionalFn<W, false>(args); }
template <Want W> Item ifsFn(const Args &args) { return conditionalFn<W, true>(args); }

// SUMPRODUCT(block, ...): blocks of one shape multiplied cell by cell; what is not a number
// counts as 0.
Item sumProductFn(const Args &args)
{
    Value e;
    std::vector<std::shared_ptr<const Grid>> grids;
    for (int i = 0; i < args.n; ++i) {
        if (!args.has(i))
            return err(ErrorKind::Value);
        auto g = gridOf(args.a[i], e);
        if (!g)
            return itemOf(e);
        if (!grids.empty() && (g->rows != grids[0]->rows || g->cols != grids[0]->cols))
            return err(ErrorKind::Value);
        grids.push_back(g);
    }
    double sum = 0;
    // The function table demands at least one argument, so grids[0] exists; equal shapes let one
    // index walk all blocks.
    const size_t n = grids[0]->values.size();
    for (size_t k = 0; k < n; ++k) {
        double p = 1;
        for (const auto &g : grids) {
            const Value &v = g->values[k];
            if (v.isError())
                return itemOf(v);
            p *= v.isNumber() ? v.number() : 0;
        }
        sum += p;
    }
    return itemOf(numberResult(sum));
}

// For the forms with pairs, 255 is a value range plus 127 pairs; COUNTIFS has no value range,
// hence 254.
const FunctionDef kRows[] = {
    {"SUMIF", 2, 3, ifFn<Want::Sum>},
    {"COUNTIF", 2, 2, ifFn<Want::Count>},
    {"AVERAGEIF", 2, 3, ifFn<Want::Average>},
    {"SUMIFS", 3, 255, ifsFn<Want::Sum>},
    {"COUNTIFS", 2, 254, ifsFn<Want::Count>},
    {"AVERAGEIFS", 3, 255, ifsFn<Want::Average>},
    {"MAXIFS", 3, 255, ifsFn<Want::Max>, FunctionDef::NewPrefix},
    {"MINIFS", 3, 255, ifsFn<Want::Min>, FunctionDef::NewPrefix},
    {"SUMPRODUCT", 1, 255, sumProductFn},
};

} // namespace

std::span<const FunctionDef> conditionalFunctions()
{
    return kRows;
}

} // namespace wb
