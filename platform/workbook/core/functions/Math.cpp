// Mathematical functions: sums, rounding, arithmetic.
#include "platform/workbook/core/Functions.h"
#include "platform/workbook/core/GeneralFormat.h"

#include <algorithm>
#include <cmath>

namespace wb {

namespace {

Item sumFn(const Args &args)
{
    // One pass over the arguments fills g; an error recorded there is returned in place of the
    // sum.
    Agg g;
    aggregate(args, g, false);
    if (g.err.isError())
        return itemOf(g.err);
    return itemOf(numberResult(g.sum));
}

enum class RoundMode { Nearest, Up, Down };

// Scales x so that the wanted digit stands in the units place, rounds to a whole number there and
// scales back. With x = 1250 and digits = -2, f is 100, y is 12.5, Nearest makes it 13 and the
// result is 1300.
Value roundTo(double x, double digits, RoundMode mode)
{
    // The clamp comes before the cast because converting a double beyond the range of int is
    // undefined.
    const int d = int(std::trunc(std::clamp(digits, -400.0, 400.0)));
    if (d > 15)
        return Value::number(x);
    // From 10^309 on, the scale factor would overflow to infinity.
    if (d < -308)
        return Value::number(0);
    // f is a power with a non-negative exponent; negative digits divide by it instead of
    // multiplying by an inexact fraction such as 0.01.
    const double f = std::pow(10.0, std::abs(d));
    const double y = snap15(d >= 0 ? x * f : x / f);
    if (!std::isfinite(y))
        return Value::number(x); // too large to have such digits
    double r;
    switch (mode) {
    case RoundMode::Nearest: r = std::round(y); break;
    // Up means away from zero, so a negative y is mirrored: -2.1 becomes -3.
    case RoundMode::Up: r = y < 0 ? -std::ceil(-y) : std::ceil(y); break;
    case RoundMode::Down: r = std::trunc(y); break;
    }
    return numberResult(d >= 0 ? r / f : r * f);
}

Item rounding(const Args &args, RoundMode mode)
{
    double x, d;
    Value err;
    if (!args.number(0, 0, x, err) || !args.number(1, 0, d, err))
        return itemOf(err);
    return itemOf(roundTo(x, d, mode));
}
Item roundFn(const Args &args) { return rounding(args, RoundMode::Nearest); }
Item roundUpFn(const Args &args) { return rounding(args, RoundMode::Up); }
Item roundDownFn(const Args &args) { return rounding(args, RoundMode::Down); }

// One number in, one out (or the argument's error).
template <Value (*F)(double)> Item unary(const Args &args)
{
    double x;
    Value err;
    if (!args.number(0, 0, x, err))
        return itemOf(err);
    return itemOf(F(x));
}
Value absOf(double x) { return Value::number(std::fabs(x)); }
// Rounds toward minus infinity: -2.5 gives -3, where ROUNDDOWN gives -2.
Value intOf(double x) { return Value::number(std::floor(x)); }
Value sqrtOf(double x) { return x < 0 ? Value::error(ErrorKind::Num) : Value::number(std::sqrt(x)); }

Item modFn(const Args &args)
{
    double a, b;
    Value err;
    if (!args.number(0, 0, a, err) || !args.number(1, 0, b, err))
        return itemOf(err);
    if (b == 0)
        return itemOf(Value::error(ErrorKind::Div0));
    // The floor gives the result the sign of the divisor: for -7 and 3 it is -7 - 3 * (-3) = 2,
    // for 7 and -3 it is 7 - 9 = -2.
    return itemOf(numberResult(a - b * std::floor(a / b)));
}

Item powerFn(const Args &args)
{
    // An omitted argument goes in as an empty value; errors among the operands are left to
    // binaryOp.
    return itemOf(binaryOp(Op::Pow, args.has(0) ? args.val(0) : Value(), args.has(1) ? args.val(1) : Value()));
}

Item piFn(const Args &) { return itemOf(Value::number(M_PI)); }

const FunctionDef kRows[] = {
    {"SUM", 1, 255, sumFn},
    {"ROUND", 1, 2, roundFn},
    {"ROUNDUP", 1, 2, roundUpFn},
    {"ROUNDDOWN", 1, 2, roundDownFn},
    {"ABS", 1, 1, unary<absOf>},
    {"INT", 1, 1, unary<intOf>},
    {"SQRT", 1, 1, unary<sqrtOf>},
    {"MOD", 2, 2, modFn},
    {"POWER", 2, 2, powerFn},
    {"PI", 0, 0, piFn},
};

} // namespace

std::span<const FunctionDef> mathFunctions()
{
    return kRows;
}

} // namespace wb
