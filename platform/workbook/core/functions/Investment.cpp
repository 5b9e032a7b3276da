// Investment and depreciation functions: NPV, IRR, XNPV, XIRR, NPER, RATE, SLN, DDB, DB,
// CUMIPMT, CUMPRINC, EFFECT, NOMINAL. Arguments out of range are #VALUE!, and an iteration
// that does not settle #N/A, as Calc saves them.
#include "platform/workbook/core/functions/FamilySupport.h"

#include <cmath>

namespace wb {

namespace {

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

// Each pair in spec is an argument's position and its default. Results go to out in the order of
// spec, so out needs as many elements as spec has pairs; after a failure the later ones stay
// unset.
bool numbers(const Args &args, std::initializer_list<std::pair<int, double>> spec, double *out, Value &e)
{
    int k = 0;
    for (auto [i, def] : spec)
        if (!args.number(i, def, out[k++], e))
            return false;
    return true;
}

// Newton's method on f from `guess`; false when it does not settle within the steps allowed.
template <typename F> bool solve(F &&f, double guess, double &x)
{
    // x is overwritten even when the search fails, so callers may use it only after a true result.
    x = guess;
    for (int step = 0; step < 100; ++step) {
        double value, slope;
        // f returns false outside its domain, which ends the search instead of trying a shorter
        // step. A zero slope would divide by zero below.
        if (!f(x, value, slope) || slope == 0 || !std::isfinite(value) || !std::isfinite(slope))
            return false;
        const double next = x - value / slope;
        if (!std::isfinite(next))
            return false;
        // The tolerance is relative for large x and absolute below 1, so a root near 0 can still
        // settle.
        const bool settled = std::fabs(next - x) <= 1e-13 * std::max(1.0, std::fabs(next));
        x = next;
        // value is still the residual at the point before this last step; it is weighed against
        // the slope because a steep function leaves a larger residual for the same error in x.
        if (settled)
            return std::fabs(value) < 1e-6 * std::max(1.0, std::fabs(slope));
    }
    return false;
}

// The cash flows of a block argument in order: numbers only, texts and empty cells skipped.
bool flows(const Args &args, int i, std::vector<double> &out, Value &e)
{
    return collectNumbers(args, i, i + 1, out, e);
}

Item npvFn(const Args &args)
{
    Value e;
    double r;
    if (!args.number(0, 0, r, e))
        return itemOf(e);
    std::vector<double> vs;
    // All arguments after the rate join one list, so their order alone decides which period a
    // value falls in.
    if (!collectNumbers(args, 1, args.n, vs, e))
        return itemOf(e);
    double sum = 0, f = 1;
    for (double v : vs) {
        // The factor grows before it is used, so the first value is already discounted by one
        // period: at 0.1, the values 110 and 121 give 100 + 100 = 200. IRR instead leaves its
        // first flow undiscounted.
        f *= 1 + r;
        sum += v / f;
    }
    return itemOf(numberResult(sum));
}

Item irrFn(const Args &args)
{
    Value e;
    std::vector<double> vs;
    double guess;
    if (!flows(args, 0, vs, e) || !args.number(1, 0.1, guess, e))
        return itemOf(e);
    double x;
    // Finds the rate at which the discounted flows sum to 0. One pass builds the sum and its
    // derivative, since f holds (1 + r)^i at flow i. Flows -100 and 110 give 0.1. With no numbers
    // at all the slope stays 0, solve gives up and the result is #N/A.
    const bool ok = solve(
        [&](double r, double &value, double &slope) {
            // From -1 down, 1 + r is zero or negative and discounting has no meaning; a step that
            // lands there ends in #N/A.
            if (r <= -1)
                return false;
            value = 0;
            slope = 0;
            double f = 1;
            for (size_t i = 0; i < vs.size(); ++i) {
                value += vs[i] / f;
                slope -= double(i) * vs[i] / (f * (1 + r));
                f *= 1 + r;
            }
            return true;
        },
        guess, x);
    return ok ? itemOf(numberResult(x)) : err(ErrorKind::NA);
}

// Values and dates of XNPV and XIRR: as many of each, numbers all, a value of each sign.
bool datedFlows(const Args &args, int vi, int di, std::vector<double> &vs, std::vector<double> &ds, Value &e)
{
    auto gv = gridOf(args.a[vi], e);
    auto gd = gv ? gridOf(args.a[di], e) : nullptr;
    if (!gv || !gd)
        return false;
    // Only the cell counts must agree, not the shapes: a row of three values pairs with a column
    // of three dates.
    if (gv->values.size() != gd->values.size() || gv->values.empty()) {
        e = Value::error(ErrorKind::Value);
        return false;
    }
    // Values and dates pair by position, so an empty cell or a text is an error here; skipping it,
    // as flows does, would shift the later pairs.
    for (size_t i = 0; i < gv->values.size(); ++i) {
        const Value &v = gv->values[i], &d = gd->values[i];
        if (v.isError() || d.isError()) {
            e = v.isError() ? v : d;
            return false;
        }
        if (!v.isNumber() || !d.isNumber()) {
            e = Value::error(ErrorKind::Value);
            return false;
        }
        vs.push_back(v.number());
        ds.push_back(std::floor(d.number()));
    }
    return true;
}

double xnpvOf(double r, const std::vector<double> &vs, const std::vector<double> &ds, double *slope)
{
    double sum = 0, d = 0;
    for (size_t i = 0; i < vs.size(); ++i) {
        // Time is in years of 365 days from the first date listed, so 73 days later is 0.2. A date
        // before the first one gets a negative t and its value is compounded up instead of
        // discounted. ds[0] exists because datedFlows rejects empty blocks.
        const double t = (ds[i] - ds[0]) / 365;
        const double f = std::pow(1 + r, t);
        sum += vs[i] / f;
        d -= t * vs[i] / (f * (1 + r));
    }
    if (slope)
        *slope = d;
    return sum;
}

Item xnpvFn(const Args &args)
{
    Value e;
    double r;
    std::vector<double> vs, ds;
    if (!args.number(0, 0, r, e) || !datedFlows(args, 1, 2, vs, ds, e))
        return itemOf(e);
    if (r <= -1)
        return err(ErrorKind::Value);
    return itemOf(numberResult(xnpvOf(r, vs, ds, nullptr)));
}

Item xirrFn(const Args &args)
{
    Value e;
    std::vector<double> vs, ds;
    double guess;
    if (!datedFlows(args, 0, 1, vs, ds, e) || !args.number(2, 0.1, guess, e))
        return itemOf(e);
    // Flows without both signs can have no rate that brings their sum to 0, so they are refused
    // before the search starts.
    bool pos = false, neg = false;
    for (double v : vs) {
        pos = pos || v > 0;
        neg = neg || v < 0;
    }
    if (!pos || !neg)
        return err(ErrorKind::Value);
    double x;
    const bool ok = solve(
        [&](double r, double &value, double &slope) {
            if (r <= -1)
                return false;
            value = xnpvOf(r, vs, ds, &slope);
            return true;
        },
        guess, x);
    return ok ? itemOf(numberResult(x)) : err(ErrorKind::NA);
}

Item nperFn(const Args &args)
{
    Value e;
    double a[5];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, a, e))
        return itemOf(e);
    const double r = a[0], pmt = a[1], pv = a[2], fv = a[3], type = a[4] != 0 ? 1 : 0;
    if (r == 0)
        return itemOf(numberResult(-(pv + fv) / pmt));
    // The annuity equation solved for (1 + r)^n, then logarithms give n. With r 0.1, pmt -110, pv
    // 100 and fv 0 the ratio is -110 / -100 = 1.1, so n is 1. log1p keeps the digits of a small
    // rate that 1 + r would round away.
    const double p = pmt * (1 + r * type);
    return itemOf(numberResult(std::log((p - fv * r) / (p + pv * r)) / std::log1p(r)));
}

Item rateFn(const Args &args)
{
    Value e;
    double a[6];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0.1}}, a, e))
        return itemOf(e);
    const double n = a[0], pmt = a[1], pv = a[2], fv = a[3], type = a[4] != 0 ? 1 : 0;
    if (n <= 0)
        return err(ErrorKind::Value);
    double x;
    const bool ok = solve(
        [&](double r, double &value, double &slope) {
            if (r <= -1)
                return false;
            // Close to 0 the quotients below subtract nearly equal numbers and lose their digits.
            // The annuity factor tends to n and its slope to n * (n - 1) / 2: both are 3 for n =
            // 3.
            if (std::fabs(r) < 1e-10) { // the limit at 0, with its slope
                value = pv + pmt * n + fv;
                slope = pv * n + pmt * (n * (n - 1) / 2 + type * n);
                return true;
            }
            const double t = std::pow(1 + r, n), dt = n * std::pow(1 + r, n - 1);
            // dAnnuity is the quotient rule applied to (t - 1) / r; the slope further down needs
            // it for the product with 1 + r * type.
            const double annuity = (t - 1) / r, dAnnuity = (dt * r - (t - 1)) / (r * r);
            value = pv * t + pmt * (1 + r * type) * annuity + fv;
            slope = pv * dt + pmt * (type * annuity + (1 + r * type) * dAnnuity);
            return true;
        },
        a[5], x);
    return ok ? itemOf(numberResult(x)) : err(ErrorKind::NA);
}

Item slnFn(const Args &args)
{
    Value e;
    double a[3];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}}, a, e))
        return itemOf(e);
    if (a[2] == 0)
        return err(ErrorKind::Div0);
    return itemOf(numberResult((a[0] - a[1]) / a[2]));
}

// DDB(cost, salvage, life, period, factor): declining balance at factor/life a period, never
// below the salvage; fractional periods as the formula gives them.
Item ddbFn(const Args &args)
{
    Value e;
    double a[5];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 2}}, a, e))
        return itemOf(e);
    const double cost = a[0], salvage = a[1], life = a[2], period = a[3], factor = a[4];
    if (cost < 0 || salvage < 0 || life <= 0 || period < 1 || period > life || factor <= 0)
        return err(ErrorKind::Value);
    double rate = factor / life, before;
    // A rate of 1 or more writes everything off in period 1, so nothing is left before any later
    // period. Without the cap, 1 - rate would turn negative.
    if (rate >= 1) {
        rate = 1;
        before = period == 1 ? cost : 0;
    } else {
        before = cost * std::pow(1 - rate, period - 1);
    }
    const double after = cost * std::pow(1 - rate, period);
    // The period that crosses the salvage takes only what is left above it; later ones come out
    // negative and are raised to 0. Cost 1000, salvage 200, life 5, factor 2: period 4 runs from
    // 216 to 129.6 and yields 16, period 5 yields 0.
    const double d = after < salvage ? before - salvage : before - after;
    return itemOf(numberResult(std::max(0.0, d)));
}

// DB(cost, salvage, life, period, months): fixed-declining balance at a rate rounded to three
// decimals; the first year has `months` months, the year after the life the rest of them.
Item dbFn(const Args &args)
{
    Value e;
    double a[5];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 12}}, a, e))
        return itemOf(e);
    const double cost = a[0], salvage = a[1], life = a[2], period = std::trunc(a[3]), months = std::trunc(a[4]);
    // One period beyond the life is allowed only when the first year is partial. A zero cost is
    // refused because salvage / cost follows.
    if (cost < 0 || salvage < 0 || salvage > cost || life <= 0 || months < 1 || months > 12 || period < 1
        || period > life + (months < 12 ? 1 : 0) || cost == 0)
        return err(ErrorKind::Value);
    if (period > 1e6) // one step a period below: keep it bounded
        return err(ErrorKind::Num);
    // Cost 10000, salvage 1000 and life 5 give 1 - 0.631 = 0.369 after rounding; with 6 months the
    // first year is then 1845.
    const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    const double first = cost * rate * months / 12;
    if (period == 1)
        return itemOf(numberResult(first));
    double total = first, d = 0;
    // Stops at the life so that the partial year after it is not counted as a full one. total
    // gathers all depreciation so far, while d keeps just the latest period's, which is the
    // result.
    const int last = int(std::min(life, period));
    for (int i = 2; i <= last; ++i) {
        d = (cost - total) * rate;
        total += d;
    }
    if (period > life)
        d = (cost - total) * rate * (12 - months) / 12;
    return itemOf(numberResult(d));
}

double fvAt(double r, double n, double pmt, double pv, double type)
{
    if (r == 0)
        return -(pv + pmt * n);
    const double t = std::pow(1 + r, n);
    return -(pv * t + pmt * (1 + r * type) * (t - 1) / r);
}

// The payment that brings the balance to 0. It has no branch for a zero rate, so cumulativeFn must
// refuse r <= 0 before calling.
double pmtAt(double r, double n, double pv, double type)
{
    const double t = std::pow(1 + r, n);
    return -(r * pv * t) / ((1 + r * type) * (t - 1));
}

// CUMIPMT and CUMPRINC(rate, nper, pv, start, end, type): interest or principal paid from period
// start to end (taken whole) of a loan of pv.
template <bool Interest> Item cumulativeFn(const Args &args)
{
    Value e;
    double a[6];
    if (!numbers(args, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, a, e))
        return itemOf(e);
    const double r = a[0], n = a[1], pv = a[2], type = a[5];
    double start = std::trunc(a[3]), end = std::trunc(a[4]);
    // The limits are tested as typed, before truncation: an end of 12.5 with nper 12 is refused
    // although it truncates to 12.
    if (a[3] < 1 || a[4] < a[3] || r <= 0 || a[4] > n || n <= 0 || pv <= 0 || (type != 0 && type != 1))
        return err(ErrorKind::Value);
    const double pmt = pmtAt(r, n, pv, type);
    double interest = 0, principal = 0;
    // Period 1 is handled apart: a payment at the start carries no interest yet, and the formula
    // in the loop would ask for the balance after -1 periods.
    if (start == 1) {
        interest = type == 0 ? -pv * r : 0;
        principal = type == 0 ? pmt + pv * r : pmt;
        start = 2;
    }
    for (double i = start; i <= end; ++i) {
        const double ip = type == 1 ? (fvAt(r, i - 2, pmt, pv, 1) - pmt) * r : fvAt(r, i - 1, pmt, pv, 0) * r;
        interest += ip;
        // Each payment is split in full, so CUMIPMT and CUMPRINC over the same periods add up to
        // the payment times their number.
        principal += pmt - ip;
    }
    return itemOf(numberResult(Interest ? interest : principal));
}

template <bool Effect> Item rateConversionFn(const Args &args)
{
    Value e;
    double a[2];
    if (!numbers(args, {{0, 0}, {1, 0}}, a, e))
        return itemOf(e);
    const double rate = a[0], n = std::trunc(a[1]);
    if (rate <= 0 || n < 1)
        return err(ErrorKind::Value);
    // The two directions undo each other: 0.12 with 2 periods gives 1.06^2 - 1 = 0.1236, and
    // 0.1236 with 2 gives back 0.12. A count of 2.9 is used as 2.
    if (Effect)
        return itemOf(numberResult(std::pow(1 + rate / n, n) - 1));
    return itemOf(numberResult(n * (std::pow(1 + rate, 1 / n) - 1)));
}

const FunctionDef kRows[] = {
    {"NPV", 2, 255, npvFn},
    {"IRR", 1, 2, irrFn},
    {"XNPV", 3, 3, xnpvFn},
    {"XIRR", 2, 3, xirrFn},
    {"NPER", 3, 5, nperFn},
    {"RATE", 3, 6, rateFn},
    {"SLN", 3, 3, slnFn},
    {"DDB", 4, 5, ddbFn},
    {"DB", 4, 5, dbFn},
    {"CUMIPMT", 6, 6, cumulativeFn<true>},
    {"CUMPRINC", 6, 6, cumulativeFn<false>},
    {"EFFECT", 2, 2, rateConversionFn<true>},
    {"NOMINAL", 2, 2, rateConversionFn<false>},
};

} // namespace

std::span<const FunctionDef> investmentFunctions()
{
    return kRows;
}

} // namespace wb
