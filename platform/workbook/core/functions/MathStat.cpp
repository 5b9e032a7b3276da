// Further mathematical and statistical functions: PRODUCT, CEILING, FLOOR, TRUNC, SIGN, EXP, LN,
// LOG, LOG10, MROUND; MEDIAN, STDEV, STDEV.P, VAR, LARGE, SMALL, RANK. An argument out of a
// function's domain is #VALUE!, as Calc saves it.
#include "platform/workbook/core/functions/FamilySupport.h"
#include "platform/workbook/core/GeneralFormat.h"

#include <algorithm>
#include <cmath>

namespace wb {

namespace {

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

// A quotient within the last digits of a whole number is that number: 1.1/0.1 is 11.
double snappedQuotient(double x, double step)
{
    const double q = x / step;
    const double r = std::round(q);
    return std::fabs(q - r) <= 1e-12 * std::max(1.0, std::fabs(q)) ? r : snap15(q);
}

Item productFn(const Args &args)
{
    std::vector<double> xs;
    Value e;
    if (!collectNumbers(args, 0, args.n, xs, e))
        return itemOf(e);
    if (xs.empty())
        return itemOf(Value::number(0));
    double p = 1;
    for (double x : xs)
        p *= x;
    return itemOf(numberResult(p));
}

// CEILING(x, step) and FLOOR(x, step) as the file format has them: a positive x with a negative
// step is refused; a negative x with a positive step rounds toward zero (CEILING) or away from
// it (FLOOR).
template <bool Up> Item stepFn(const Args &args)
{
    Value e;
    double x, s;
    if (!args.number(0, 0, x, e) || !args.number(1, 0, s, e))
        return itemOf(e);
    if (x > 0 && s < 0)
        return err(ErrorKind::Value);
    if (s == 0)
        return Up ? itemOf(Value::number(0)) : err(ErrorKind::Value);
    if (x == 0)
        return itemOf(Value::number(0));
    const double q = snappedQuotient(x, s);
    return itemOf(numberResult((Up ? std::ceil(q) : std::floor(q)) * s));
}

Item truncFn(const Args &args)
{
    Value e;
    double x, d;
    if (!args.number(0, 0, x, e) || !args.number(1, 0, d, e))
        return itemOf(e);
    const int digits = int(std::trunc(std::clamp(d, -400.0, 400.0)));
    if (digits > 15)
        return itemOf(Value::number(x));
    if (digits < -308)
        return itemOf(Value::number(0));
    const double f = std::pow(10.0, std::abs(digits));
    const double y = snap15(digits >= 0 ? x * f : x / f);
    if (!std::isfinite(y))
        return itemOf(Value::number(x));
    return itemOf(numberResult(digits >= 0 ? std::trunc(y) / f : std::trunc(y) * f));
}

Item signFn(const Args &args)
{
    Value e;
    double x;
    if (!args.number(0, 0, x, e))
        return itemOf(e);
    return itemOf(Value::number(x > 0 ? 1 : x < 0 ? -1 : 0));
}

Item expFn(const Args &args)
{
    Value e;
    double x;
    if (!args.number(0, 0, x, e))
        return itemOf(e);
    return itemOf(numberResult(std::exp(x)));
}

// LN, LOG10 and LOG(x, base): x and the base above 0, the base not 1.
Item logarithm(double x, double base)
{
    if (x <= 0 || base <= 0 || base == 1)
        return err(ErrorKind::Value);
    if (base == 10)
        return itemOf(numberResult(std::log10(x)));
    return itemOf(numberResult(base == M_E ? std::log(x) : std::log(x) / std::log(base)));
}

template <int Base> Item logFn(const Args &args) // Base 0: LOG with its second argument, 10 by default
{
    Value e;
    double x, b;
    if (!args.number(0, 0, x, e) || !args.number(1, 10, b, e))
        return itemOf(e);
    return logarithm(x, Base == 1 ? M_E : Base == 10 ? 10 : b);
}

// MROUND(x, multiple): halves away from zero; the signs need not agree.
Item mroundFn(const Args &args)
{
    Value e;
    double x, m;
    if (!args.number(0, 0, x, e) || !args.number(1, 0, m, e))
        return itemOf(e);
    if (m == 0)
        return itemOf(Value::number(0));
    return itemOf(numberResult(std::round(snappedQuotient(x, m)) * m));
}

Item medianFn(const Args &args)
{
    std::vector<double> xs;
    Value e;
    if (!collectNumbers(args, 0, args.n, xs, e))
        return itemOf(e);
    if (xs.empty())
        return err(ErrorKind::Value);
    const size_t mid = xs.size() / 2;
    std::nth_element(xs.begin(), xs.begin() + mid, xs.end());
    double m = xs[mid];
    if (xs.size() % 2 == 0)
        m = (m + *std::max_element(xs.begin(), xs.begin() + mid)) / 2;
    return itemOf(Value::number(m));
}

// Variance of the sample (`sample`) or of the whole population; square root for the deviations.
template <bool Sample, bool Root> Item varianceFn(const Args &args)
{
    std::vector<double> xs;
    Value e;
    if (!collectNumbers(args, 0, args.n, xs, e))
        return itemOf(e);
    const size_t n = xs.size();
    if (n < (Sample ? 2u : 1u))
        return err(ErrorKind::Div0);
    double mean = 0;
    for (double x : xs)
        mean += x;
    mean /= double(n);
    double ss = 0;
    for (double x : xs)
        ss += (x - mean) * (x - mean);
    const double v = ss / double(Sample ? n - 1 : n);
    return itemOf(numberResult(Root ? std::sqrt(v) : v));
}

// LARGE(data, k) and SMALL(data, k): k is taken whole, from 1.
template <bool Largest> Item kthFn(const Args &args)
{
    std::vector<double> xs;
    Value e;
    if (!collectNumbers(args, 0, 1, xs, e))
        return itemOf(e);
    double k;
    if (!args.number(1, 0, k, e))
        return itemOf(e);
    const double kk = std::floor(k);
    if (kk < 1 || kk > double(xs.size()))
        return err(ErrorKind::Value);
    const size_t i = size_t(kk) - 1;
    if (Largest)
        std::nth_element(xs.begin(), xs.begin() + i, xs.end(), std::greater<double>());
    else
        std::nth_element(xs.begin(), xs.begin() + i, xs.end());
    return itemOf(Value::number(xs[i]));
}

// RANK(x, data, order): 1 + the count of values above x (order 0, the default) or below it,
// also when x is not among them (as Calc ranks it).
Item rankFn(const Args &args)
{
    Value e;
    double x, order;
    if (!args.number(0, 0, x, e) || !args.number(2, 0, order, e))
        return itemOf(e);
    std::vector<double> xs;
    if (!collectNumbers(args, 1, 2, xs, e))
        return itemOf(e);
    long long before = 0;
    for (double v : xs)
        if (!approxEqual(v, x) && (order == 0 ? v > x : v < x))
            ++before;
    return itemOf(Value::number(double(before + 1)));
}

const FunctionDef kRows[] = {
    {"PRODUCT", 1, 255, productFn},
    {"CEILING", 2, 2, stepFn<true>},
    {"FLOOR", 2, 2, stepFn<false>},
    {"TRUNC", 1, 2, truncFn},
    {"SIGN", 1, 1, signFn},
    {"EXP", 1, 1, expFn},
    {"LN", 1, 1, logFn<1>},
    {"LOG", 1, 2, logFn<0>},
    {"LOG10", 1, 1, logFn<10>},
    {"MROUND", 2, 2, mroundFn},
    {"MEDIAN", 1, 255, medianFn},
    {"STDEV", 1, 255, varianceFn<true, true>},
    {"STDEV.P", 1, 255, varianceFn<false, true>, FunctionDef::NewPrefix},
    {"VAR", 1, 255, varianceFn<true, false>},
    {"LARGE", 2, 2, kthFn<true>},
    {"SMALL", 2, 2, kthFn<false>},
    {"RANK", 2, 3, rankFn},
};

} // namespace

std::span<const FunctionDef> mathStatFunctions()
{
    return kRows;
}

} // namespace wb
