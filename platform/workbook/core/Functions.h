#pragma once
// Internal to the workbook core: the formula functions and what their implementations share.
//
// The function table is the concatenation of the families below; each family lives in its own
// file under functions/ and lists its rows next to their implementations:
//
//     const FunctionDef kRows[] = {
//         {"SUM", 1, 255, sumFn},
//         {"IFS", 2, 254, ifsFn, FunctionDef::NewPrefix}, // written "_xlfn.IFS" in files
//     };
//     std::span<const FunctionDef> mathFunctions() { return kRows; }
//
// A new function is one row plus its implementation. A new family is a new file under
// functions/ (the build picks it up), its declaration below and one line in kFamilies in
// FunctionTable.cpp. Names are upper case and unique across families (the engine tests check).
// The interpreter checks the argument count against the row before the call, so an
// implementation sees minArgs <= args.n <= maxArgs; a wrong count gives #VALUE!.
#include "platform/workbook/core/Engine.h"

#include <QStringView>

#include <cstddef>
#include <limits>
#include <span>

namespace wb {

class Workbook;

// The arguments of one call, left to right, as they lie on the evaluation stack.
struct Args {
    Item *a;
    int n;
    const Cell *cell = nullptr; // the formula's own cell (ROW(), COLUMN(), its sheet)

    bool has(int i) const { return i < n && !a[i].missing; }
    // Argument i as one value: a single cell's value, #VALUE! for a block of cells.
    const Value &val(int i) const;
    // Argument i as a number, `def` when absent; false with `err` set when it is not one.
    bool number(int i, double def, double &out, Value &err) const;
    const Workbook &workbook() const;
    bool date1904() const; // the workbook's date system (serial 0 is 1904-01-01)
};

using FunctionImpl = Item (*)(const Args &);

struct FunctionDef {
    enum Flag : quint8 {
        NewPrefix = 1,       // a newer function, stored in files as "_xlfn.NAME"
        WorksheetPrefix = 2, // stored as "_xlfn._xlws.NAME"
    };
    const char *name; // upper case, as typed
    quint8 minArgs;
    quint8 maxArgs;
    FunctionImpl impl;
    quint8 flags = 0;
};

// The families.
std::span<const FunctionDef> financialFunctions();
std::span<const FunctionDef> informationFunctions();
std::span<const FunctionDef> logicalFunctions();
std::span<const FunctionDef> mathFunctions();
std::span<const FunctionDef> statisticalFunctions();
std::span<const FunctionDef> textFunctions();
std::span<const FunctionDef> investmentFunctions();
std::span<const FunctionDef> lookupFunctions();
std::span<const FunctionDef> conditionalFunctions();
std::span<const FunctionDef> mathStatFunctions();
std::span<const FunctionDef> stringFunctions();
std::span<const FunctionDef> dateFunctions();
std::span<const FunctionDef> logicInfoFunctions();

// The function's id in the table (case-insensitive; an "_xlfn."/"_xlws." prefix is ignored),
// kUnknownFunction when there is none.
quint16 functionId(QStringView name);
const FunctionDef &functionDef(quint16 id); // id must be a known one
std::span<const FunctionDef> allFunctions();

// ------------------------------------------------------------ helpers for implementations

inline Item itemOf(const Value &v) { return Item{v}; }
const Value &valueError();
// Conversions as operators apply them; false with `err` set on failure.
bool toNumber(const Value &v, double &out, Value &err);
bool toBool(const Value &v, bool &out, Value &err);
QString toText(const Value &v);
// A binary operator applied to two values (errors first, the left one first).
Value binaryOp(Op op, const Value &a, const Value &b);
// A finite number, or #NUM!.
Value numberResult(double x);
bool approxEqual(double a, double b);
// Spreadsheet ordering: numbers < texts < booleans, texts without regard to case; an empty cell
// counts as 0, "" or FALSE after the other side's type. -1, 0 or 1.
int compareValues(Value a, Value b);
// The single value of an item (a cell reference's value, #VALUE! for a block).
const Value &deref(const Item &it);

// The values of a reference argument: for a range, its used cells only (empty ones are skipped),
// in no particular order when the range is much larger than the sheet's used cells.
template <typename F> void forEachInRange(const Token &t, F &&fn)
{
    if (t.op == Op::Ref) {
        fn(t.cell->value);
        return;
    }
    using Store = Sheet::Store;
    const Store &st = Engine::storeOf(t.sheet);
    const long long area = (long long)(t.row2 - t.row + 1) * (long long)(t.col2 - t.col + 1);
    if (area <= (long long)st.cells.size()) {
        for (int r = t.row; r <= t.row2; ++r)
            for (int c = t.col; c <= t.col2; ++c) {
                auto it = st.cells.find(Store::key(r, c));
                if (it != st.cells.end())
                    fn(it->second.value);
            }
    } else {
        for (const auto &[k, cell] : st.cells)
            if (cell.row >= t.row && cell.row <= t.row2 && cell.col >= t.col && cell.col <= t.col2)
                fn(cell.value);
    }
}

// The values of a reference or array argument as forEachInRange gives them; a plain value is
// handed over once. True when the item was a reference or an array.
template <typename F> bool forEachValue(const Item &it, F &&fn)
{
    if (it.ref) {
        forEachInRange(*it.ref, fn);
        return true;
    }
    if (it.array) {
        for (const Value &v : it.array->values)
            fn(v);
        return true;
    }
    fn(it.v);
    return false;
}

// The block an argument stands for: a range, an array, or a single value as a 1x1 block.
class Block {
public:
    explicit Block(const Item &it);
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // 0-based position in the block; an empty cell is an empty value.
    Value at(int r, int c) const;

private:
    const Item &m_it;
    int m_rows = 1, m_cols = 1;
};

// Sums, extremes and counts over the arguments: in references and arrays only numbers count
// (texts and booleans there are skipped); typed arguments count booleans and numeric texts,
// other texts are #VALUE! unless `counting`.
struct Agg {
    double sum = 0;
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    long long count = 0, countA = 0;
    Value err; // the first error met
    void add(double x);
    void error(const Value &e);
};
void aggregate(const Args &args, Agg &g, bool counting);

} // namespace wb
