// Financial functions: annuities (payment, interest and principal parts, future and present value).
#include "platform/workbook/core/Functions.h"

#include <cmath>

namespace wb {

namespace {

// Solves pv * t + pmt * (1 + r * type) * (t - 1) / r + fv = 0 for fv, with t = (1 + r)^n, so the
// result has the opposite sign to the money put in. With r 0.1, n 2, pmt -100, pv 0 and type 0, t
// is 1.21 and the result 210.
double fvOf(double r, double n, double pmt, double pv, double type)
{
    // (t - 1) / r would be 0 / 0 at a zero rate; its limit is n.
    if (r == 0)
        return -(pv + pmt * n);
    const double t = std::pow(1 + r, n);
    return -(pv * t + pmt * (1 + r * type) * (t - 1) / r);
}

// The equation of fvOf solved for pmt. An n of 0 makes the divisor 0 in both branches, so callers
// reject it first.
double pmtOf(double r, double n, double pv, double fv, double type)
{
    if (r == 0)
        return -(pv + fv) / n;
    const double t = std::pow(1 + r, n);
    return -(r * (fv + pv * t)) / ((1 + r * type) * (t - 1));
}

// Interest is the rate times the balance before the payment. fvOf returns that balance negated,
// which gives the interest the sign of the payment.
double ipmtOf(double r, double per, double n, double pv, double fv, double type)
{
    const double pmt = pmtOf(r, n, pv, fv, type);
    if (per == 1)
        return type != 0 ? 0 : -pv * r;
    // With payments at the start of a period, payment per settles the interest of the period
    // before it: the balance after per - 2 periods, less the payment made at that moment.
    if (type != 0)
        return (fvOf(r, per - 2, pmt, pv, 1) - pmt) * r;
    return fvOf(r, per - 1, pmt, pv, 0) * r;
}

// PMT, FV and PV share their arguments: rate, periods, x, y, type.
struct Annuity {
    double r, n, x, y, type;
};
bool annuity(const Args &args, Annuity &a, Value &err)
{
    if (!args.number(0, 0, a.r, err) || !args.number(1, 0, a.n, err) || !args.number(2, 0, a.x, err)
        || !args.number(3, 0, a.y, err) || !args.number(4, 0, a.type, err))
        return false;
    a.type = a.type != 0 ? 1 : 0;
    return true;
}

// PMT(rate, nper, pv, fv, type)
Item pmtFn(const Args &args)
{
    Annuity a;
    Value err;
    if (!annuity(args, a, err))
        return itemOf(err);
    if (a.n == 0)
        return itemOf(Value::error(ErrorKind::Num));
    return itemOf(numberResult(pmtOf(a.r, a.n, a.x, a.y, a.type)));
}

// FV(rate, nper, pmt, pv, type)
Item fvFn(const Args &args)
{
    Annuity a;
    Value err;
    if (!annuity(args, a, err))
        return itemOf(err);
    return itemOf(numberResult(fvOf(a.r, a.n, a.x, a.y, a.type)));
}

// PV(rate, nper, pmt, fv, type)
Item pvFn(const Args &args)
{
    Annuity a;
    Value err;
    if (!annuity(args, a, err))
        return itemOf(err);
    if (a.r == 0)
        return itemOf(numberResult(-(a.y + a.x * a.n)));
    const double t = std::pow(1 + a.r, a.n);
    return itemOf(numberResult(-(a.y + a.x * (1 + a.r * a.type) * (t - 1) / a.r) / t));
}

// IPMT and PPMT(rate, per, nper, pv, fv, type)
Item periodPart(const Args &args, bool interest)
{
    double r, per, n, pv, fv, type;
    Value err;
    if (!args.number(0, 0, r, err) || !args.number(1, 0, per, err) || !args.number(2, 0, n, err)
        || !args.number(3, 0, pv, err) || !args.number(4, 0, fv, err) || !args.number(5, 0, type, err))
        return itemOf(err);
    type = type != 0 ? 1 : 0;
    // Keeps n = 0 away from the divisions in pmtOf.
    if (n <= 0 || per < 1 || per > n)
        return itemOf(Value::error(ErrorKind::Num));
    const double ipmt = ipmtOf(r, per, n, pv, fv, type);
    if (interest)
        return itemOf(numberResult(ipmt));
    // Principal is the remainder of the payment, so IPMT and PPMT of one period add up to PMT.
    return itemOf(numberResult(pmtOf(r, n, pv, fv, type) - ipmt));
}
Item ipmtFn(const Args &args) { return periodPart(args, true); }
Item ppmtFn(const Args &args) { return periodPart(args, false); }

const FunctionDef kRows[] = {
    {"PMT", 3, 5, pmtFn},
    {"IPMT", 4, 6, ipmtFn},
    {"PPMT", 4, 6, ppmtFn},
    {"FV", 3, 5, fvFn},
    {"PV", 3, 5, pvFn},
};

} // namespace

std::span<const FunctionDef> financialFunctions()
{
    return kRows;
}

} // namespace wb
