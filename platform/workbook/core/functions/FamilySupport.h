#pragma once
// What the lookup, conditional, statistical and date functions share: the values of a block
// argument read once per calculation, criteria such as ">50" or "gr*", wildcard matching and
// the lists of numbers of an argument list.
#include "platform/workbook/core/Calendar.h"
#include "platform/workbook/core/Functions.h"

#include <cmath>
#include <memory>
#include <vector>

namespace wb {

// A count or index typed as a number, truncated; out-of-range values (and NaN) land at the
// ends of int's range so the caller's own bound checks reject them.
inline int truncToInt(double x)
{
    if (!(x == x))
        return 0;
    const double t = std::trunc(x);
    return t >= 2147483647.0 ? 2147483647 : t <= -2147483647.0 ? -2147483647 : int(t);
}

// Called by the engine when a calculation starts: the cached blocks of the previous one are
// dropped (a block is read after the cells in it are final, so a cache lives one calculation).
void newCalculationRound();

// A block argument's values, row-major. Ranges are read once per calculation and shared by
// every formula reading the same cells; an array or a single value is copied.
struct Grid {
    int rows = 1, cols = 1;
    std::vector<Value> values;
    const Value &at(int r, int c) const { return values[size_t(r) * size_t(cols) + size_t(c)]; }
};
// nullptr (with `err` set) when the block is too large to read into memory.
std::shared_ptr<const Grid> gridOf(const Item &it, Value &err);
// A range's value at (r, c) from its top left, also beyond its own extent (SUMIF's sum range).
Value cellBeside(const Item &it, int r, int c);

// Results computed once per calculation for the same arguments: the key names the function
// and its arguments (see argumentsKey); nullptr when not known yet.
const Value *memoFind(const QString &key);
void memoStore(const QString &key, const Value &v);
// A key for the arguments: ranges by sheet and corners, values by type and content; empty
// when an argument (an array) cannot be named that way.
QString argumentsKey(char function, const Args &args);

// Exact-match lookups in one column (or row) of a range: the first position of each value,
// built once per calculation for ranges that are looked up often. -1 when not there.
int exactIndexOf(const Item &range, const std::shared_ptr<const Grid> &g, bool column, int line,
                 const Value &key);

// Wildcard match of a whole text: * any run, ? any one character, ~ escapes the next one.
// Without regard to case.
bool wildcardMatch(QStringView pattern, QStringView text);
bool hasWildcards(QStringView pattern);

// A criterion of SUMIF and its kin: "=x", "<>x", "<x", "<=x", ">x", ">=x", a bare value, or a
// value of another type (a number, a boolean).
class Criterion {
public:
    explicit Criterion(const Value &crit);
    bool matches(const Value &v) const;

private:
    enum class Cmp : quint8 { Eq, Ne, Lt, Le, Gt, Ge };
    bool holds(int order) const; // order: the value's against the operand, -1, 0 or 1
    Cmp m_cmp = Cmp::Eq;
    Value m_value;      // the operand: number, text, boolean, error or empty
    bool m_wild = false; // a text operand of = or <> holding wildcards
    bool m_numericText = false; // a text operand that reads as a number
    QString m_rest; // the text after the operator
};

// The numbers of arguments [from, to) in order: in references and arrays only numbers count;
// typed numbers and booleans count, typed texts are #VALUE!. False with `err` at the first error.
bool collectNumbers(const Args &args, int from, int to, std::vector<double> &out, Value &err);

// Day counts: serial numbers of the workbook's date system to days from 1970-01-01 and back.
inline long long unixDays(double serial, bool date1904) { return (long long)std::floor(serial) - (date1904 ? 24107 : 25569); }
inline double serialOf(long long unixDay, bool date1904) { return double(unixDay + (date1904 ? 24107 : 25569)); }
// A date argument: a serial number, or a text that reads as a number or a date.
bool dateArg(const Args &args, int i, double &serial, Value &err);

} // namespace wb
