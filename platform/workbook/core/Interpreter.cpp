// Evaluation of a bound formula: one pass over its reverse Polish tokens with a value stack.
// Errors are values and travel through operators and functions (the leftmost operand first).
#include "Engine.h"
#include "GeneralFormat.h"
#include "InputParse.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace wb {

namespace {

using Store = Sheet::Store;

const Value &valueError()
{
    static const Value v = Value::error(ErrorKind::Value);
    return v;
}

const Value &deref(const Item &it)
{
    if (!it.ref)
        return it.v;
    if (it.ref->op == Op::Ref)
        return it.ref->cell->value;
    return valueError(); // a block where one value is wanted
}

template <typename F> void forEachInRange(const Token &t, F &&fn)
{
    if (t.op == Op::Ref) {
        fn(t.cell->value);
        return;
    }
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

// Conversions used by operators and functions; they return false with `err` set on failure.
bool toNumber(const Value &v, double &out, Value &err)
{
    switch (v.type()) {
    case Value::Type::Empty: out = 0; return true;
    case Value::Type::Number:
    case Value::Type::Boolean: out = v.number(); return true;
    case Value::Type::Text:
        if (auto n = parseNumber(v.text())) {
            out = *n;
            return true;
        }
        err = Value::error(ErrorKind::Value);
        return false;
    case Value::Type::Error: err = v; return false;
    }
    return false;
}

bool toBool(const Value &v, bool &out, Value &err)
{
    switch (v.type()) {
    case Value::Type::Empty: out = false; return true;
    case Value::Type::Number:
    case Value::Type::Boolean: out = v.number() != 0; return true;
    case Value::Type::Text:
        if (v.text().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            out = true;
            return true;
        }
        if (v.text().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            out = false;
            return true;
        }
        err = Value::error(ErrorKind::Value);
        return false;
    case Value::Type::Error: err = v; return false;
    }
    return false;
}

QString toText(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Empty: return QString();
    case Value::Type::Number: return formatGeneral(v.number());
    case Value::Type::Boolean: return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Text: return v.text();
    case Value::Type::Error: return errorText(v.error());
    }
    return QString();
}

Value numberResult(double x)
{
    return std::isfinite(x) ? Value::number(x) : Value::error(ErrorKind::Num);
}

bool approxEqual(double a, double b)
{
    if (a == b)
        return true;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= scale * 1e-15;
}

// Spreadsheet ordering: numbers < texts < booleans; texts without regard to case; an empty
// cell counts as 0, "" or FALSE after the other side's type.
int compareValues(Value a, Value b)
{
    auto emptyAs = [](const Value &other) {
        switch (other.type()) {
        case Value::Type::Text: return Value::text(QString());
        case Value::Type::Boolean: return Value::boolean(false);
        default: return Value::number(0);
        }
    };
    if (a.isEmpty() && b.isEmpty())
        return 0;
    if (a.isEmpty())
        a = emptyAs(b);
    if (b.isEmpty())
        b = emptyAs(a);
    auto rank = [](const Value &v) { return v.isNumber() ? 0 : v.isText() ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.isText()) {
        const int c = a.text().compare(b.text(), Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (approxEqual(a.number(), b.number()))
        return 0;
    return a.number() < b.number() ? -1 : 1;
}

Value binary(Op op, const Value &a, const Value &b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    switch (op) {
    case Op::Concat: return Value::text(toText(a) + toText(b));
    case Op::Eq: return Value::boolean(compareValues(a, b) == 0);
    case Op::Ne: return Value::boolean(compareValues(a, b) != 0);
    case Op::Lt: return Value::boolean(compareValues(a, b) < 0);
    case Op::Le: return Value::boolean(compareValues(a, b) <= 0);
    case Op::Gt: return Value::boolean(compareValues(a, b) > 0);
    case Op::Ge: return Value::boolean(compareValues(a, b) >= 0);
    default: break;
    }
    double x, y;
    Value err;
    if (!toNumber(a, x, err) || !toNumber(b, y, err))
        return err;
    switch (op) {
    case Op::Add: return numberResult(x + y);
    case Op::Sub: return numberResult(x - y);
    case Op::Mul: return numberResult(x * y);
    case Op::Div:
        if (y == 0)
            return Value::error(ErrorKind::Div0);
        return numberResult(x / y);
    case Op::Pow:
        if (x == 0 && y == 0)
            return Value::error(ErrorKind::Num);
        if (x == 0 && y < 0)
            return Value::error(ErrorKind::Div0);
        if (x < 0 && y != std::floor(y))
            return Value::error(ErrorKind::Num);
        return numberResult(std::pow(x, y));
    default: return Value::error(ErrorKind::Value);
    }
}

// ------------------------------------------------------------------ functions

struct Args {
    Item *a;
    int n;
    bool has(int i) const { return i < n && !a[i].missing; }
    const Value &val(int i) const { return deref(a[i]); }
    // Argument i as a number, `def` when absent.
    bool number(int i, double def, double &out, Value &err) const
    {
        if (!has(i)) {
            out = def;
            return true;
        }
        return toNumber(val(i), out, err);
    }
};

struct Arity {
    int min, max;
};

Arity arity(Fn fn)
{
    switch (fn) {
    case Fn::Sum: case Fn::Min: case Fn::Max: case Fn::Average: case Fn::Count: case Fn::CountA:
    case Fn::And: case Fn::Or: case Fn::Concatenate: return {1, 255};
    case Fn::If: return {2, 3};
    case Fn::Pmt: return {3, 5};
    case Fn::Ipmt: case Fn::Ppmt: return {4, 6};
    case Fn::Fv: case Fn::Pv: return {3, 5};
    case Fn::Round: case Fn::RoundUp: case Fn::RoundDown: return {1, 2};
    case Fn::Abs: case Fn::Int: case Fn::Sqrt: case Fn::Not: case Fn::IsError: case Fn::IsNumber:
    case Fn::IsText: case Fn::IsBlank: case Fn::Len: return {1, 1};
    case Fn::Mod: case Fn::Power: case Fn::IfError: return {2, 2};
    case Fn::True: case Fn::False: case Fn::Pi: case Fn::Na: return {0, 0};
    case Fn::Unknown: break;
    }
    return {0, 255};
}

struct Agg {
    double sum = 0, min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    long long count = 0, countA = 0;
    Value err;
    void add(double x)
    {
        sum += x;
        min = std::min(min, x);
        max = std::max(max, x);
        ++count;
    }
    void error(const Value &e)
    {
        if (!err.isError())
            err = e;
    }
};

// Numbers of the arguments: in references only numbers count (texts and booleans there are
// skipped); typed arguments count booleans and numeric texts, other texts are #VALUE!.
void aggregate(const Args &args, Agg &g, bool counting)
{
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing) {
            g.add(0);
            ++g.countA;
            continue;
        }
        if (it.ref) {
            forEachInRange(*it.ref, [&](const Value &v) {
                if (v.isNumber())
                    g.add(v.number());
                else if (v.isError())
                    g.error(v);
                if (!v.isEmpty())
                    ++g.countA;
            });
            continue;
        }
        const Value &v = it.v;
        if (!v.isEmpty())
            ++g.countA;
        switch (v.type()) {
        case Value::Type::Number:
        case Value::Type::Boolean: g.add(v.number()); break;
        case Value::Type::Text:
            if (auto n = parseNumber(v.text()))
                g.add(*n);
            else if (!counting)
                g.error(Value::error(ErrorKind::Value));
            break;
        case Value::Type::Error: g.error(v); break;
        case Value::Type::Empty: break;
        }
    }
}

Value logical(const Args &args, bool isAnd)
{
    bool any = false, acc = isAnd;
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing)
            continue;
        if (it.ref) {
            Value err;
            forEachInRange(*it.ref, [&](const Value &v) {
                if (v.isError() && !err.isError())
                    err = v;
                if (v.isNumber() || v.isBoolean()) {
                    any = true;
                    acc = isAnd ? (acc && v.number() != 0) : (acc || v.number() != 0);
                }
            });
            if (err.isError())
                return err;
            continue;
        }
        bool b;
        Value err;
        if (!toBool(it.v, b, err))
            return err;
        any = true;
        acc = isAnd ? (acc && b) : (acc || b);
    }
    return any ? Value::boolean(acc) : Value::error(ErrorKind::Value);
}

enum class RoundMode { Nearest, Up, Down };

Value roundTo(double x, double digits, RoundMode mode)
{
    const int d = int(std::trunc(std::clamp(digits, -400.0, 400.0)));
    if (d > 15)
        return Value::number(x);
    if (d < -308)
        return Value::number(0);
    const double f = std::pow(10.0, std::abs(d));
    const double y = snap15(d >= 0 ? x * f : x / f);
    if (!std::isfinite(y))
        return Value::number(x); // too large to have such digits
    double r;
    switch (mode) {
    case RoundMode::Nearest: r = std::round(y); break;
    case RoundMode::Up: r = y < 0 ? -std::ceil(-y) : std::ceil(y); break;
    case RoundMode::Down: r = std::trunc(y); break;
    }
    return numberResult(d >= 0 ? r / f : r * f);
}

double fvOf(double r, double n, double pmt, double pv, double type)
{
    if (r == 0)
        return -(pv + pmt * n);
    const double t = std::pow(1 + r, n);
    return -(pv * t + pmt * (1 + r * type) * (t - 1) / r);
}

double pmtOf(double r, double n, double pv, double fv, double type)
{
    if (r == 0)
        return -(pv + fv) / n;
    const double t = std::pow(1 + r, n);
    return -(r * (fv + pv * t)) / ((1 + r * type) * (t - 1));
}

double ipmtOf(double r, double per, double n, double pv, double fv, double type)
{
    const double pmt = pmtOf(r, n, pv, fv, type);
    if (per == 1)
        return type != 0 ? 0 : -pv * r;
    if (type != 0)
        return (fvOf(r, per - 2, pmt, pv, 1) - pmt) * r;
    return fvOf(r, per - 1, pmt, pv, 0) * r;
}

Item callFunction(Fn fn, const Args &args)
{
    auto value = [](const Value &v) { return Item{v}; };
    if (fn == Fn::Unknown)
        return value(Value::error(ErrorKind::Name));
    const Arity ar = arity(fn);
    if (args.n < ar.min || args.n > ar.max)
        return value(Value::error(ErrorKind::Value));
    Value err;
    switch (fn) {
    case Fn::Sum: case Fn::Min: case Fn::Max: case Fn::Average: {
        Agg g;
        aggregate(args, g, false);
        if (g.err.isError())
            return value(g.err);
        if (fn == Fn::Sum)
            return value(numberResult(g.sum));
        if (fn == Fn::Average)
            return value(g.count ? numberResult(g.sum / double(g.count)) : Value::error(ErrorKind::Div0));
        if (!g.count)
            return value(Value::number(0));
        return value(Value::number(fn == Fn::Min ? g.min : g.max));
    }
    case Fn::Count:
    case Fn::CountA: {
        Agg g;
        aggregate(args, g, true);
        return value(Value::number(double(fn == Fn::Count ? g.count : g.countA)));
    }
    case Fn::If: {
        bool cond;
        if (!toBool(args.val(0), cond, err))
            return value(err);
        if (cond)
            return args.has(1) ? args.a[1] : value(Value::number(0));
        if (args.n < 3)
            return value(Value::boolean(false));
        return args.has(2) ? args.a[2] : value(Value::number(0));
    }
    case Fn::Pmt: case Fn::Fv: case Fn::Pv: {
        double r, n, x, y, type;
        if (!args.number(0, 0, r, err) || !args.number(1, 0, n, err) || !args.number(2, 0, x, err)
            || !args.number(3, 0, y, err) || !args.number(4, 0, type, err))
            return value(err);
        type = type != 0 ? 1 : 0;
        if (fn == Fn::Pmt) {
            if (n == 0)
                return value(Value::error(ErrorKind::Num));
            return value(numberResult(pmtOf(r, n, x, y, type)));
        }
        if (fn == Fn::Fv)
            return value(numberResult(fvOf(r, n, x, y, type)));
        // PV(rate, nper, pmt, fv, type)
        if (r == 0)
            return value(numberResult(-(y + x * n)));
        const double t = std::pow(1 + r, n);
        return value(numberResult(-(y + x * (1 + r * type) * (t - 1) / r) / t));
    }
    case Fn::Ipmt: case Fn::Ppmt: {
        double r, per, n, pv, fv, type;
        if (!args.number(0, 0, r, err) || !args.number(1, 0, per, err) || !args.number(2, 0, n, err)
            || !args.number(3, 0, pv, err) || !args.number(4, 0, fv, err) || !args.number(5, 0, type, err))
            return value(err);
        type = type != 0 ? 1 : 0;
        if (n <= 0 || per < 1 || per > n)
            return value(Value::error(ErrorKind::Num));
        const double ipmt = ipmtOf(r, per, n, pv, fv, type);
        if (fn == Fn::Ipmt)
            return value(numberResult(ipmt));
        return value(numberResult(pmtOf(r, n, pv, fv, type) - ipmt));
    }
    case Fn::Round: case Fn::RoundUp: case Fn::RoundDown: {
        double x, d;
        if (!args.number(0, 0, x, err) || !args.number(1, 0, d, err))
            return value(err);
        const RoundMode m = fn == Fn::Round ? RoundMode::Nearest : fn == Fn::RoundUp ? RoundMode::Up : RoundMode::Down;
        return value(roundTo(x, d, m));
    }
    case Fn::Abs: case Fn::Int: case Fn::Sqrt: {
        double x;
        if (!args.number(0, 0, x, err))
            return value(err);
        if (fn == Fn::Abs)
            return value(Value::number(std::fabs(x)));
        if (fn == Fn::Int)
            return value(Value::number(std::floor(x)));
        if (x < 0)
            return value(Value::error(ErrorKind::Num));
        return value(Value::number(std::sqrt(x)));
    }
    case Fn::Mod: {
        double a, b;
        if (!args.number(0, 0, a, err) || !args.number(1, 0, b, err))
            return value(err);
        if (b == 0)
            return value(Value::error(ErrorKind::Div0));
        return value(numberResult(a - b * std::floor(a / b)));
    }
    case Fn::Power: return value(binary(Op::Pow, args.has(0) ? args.val(0) : Value(), args.has(1) ? args.val(1) : Value()));
    case Fn::And: return value(logical(args, true));
    case Fn::Or: return value(logical(args, false));
    case Fn::Not: {
        bool b;
        if (!toBool(args.has(0) ? args.val(0) : Value(), b, err))
            return value(err);
        return value(Value::boolean(!b));
    }
    case Fn::True: return value(Value::boolean(true));
    case Fn::False: return value(Value::boolean(false));
    case Fn::IfError:
        if (args.has(0) && args.val(0).isError())
            return args.has(1) ? args.a[1] : value(Value::number(0));
        return args.has(0) ? args.a[0] : value(Value::number(0));
    case Fn::IsError: return value(Value::boolean(args.has(0) && args.val(0).isError()));
    case Fn::IsNumber: return value(Value::boolean(args.has(0) && args.val(0).isNumber()));
    case Fn::IsText: return value(Value::boolean(args.has(0) && args.val(0).isText()));
    case Fn::IsBlank: return value(Value::boolean(args.has(0) && args.a[0].ref && args.val(0).isEmpty()));
    case Fn::Concatenate: {
        QString s;
        for (int i = 0; i < args.n; ++i) {
            if (!args.has(i))
                continue;
            const Value &v = args.val(i);
            if (v.isError())
                return value(v);
            s += toText(v);
        }
        return value(Value::text(s));
    }
    case Fn::Len: {
        const Value &v = args.has(0) ? args.val(0) : Value();
        if (v.isError())
            return value(v);
        return value(Value::number(double(toText(v).size())));
    }
    case Fn::Pi: return value(Value::number(M_PI));
    case Fn::Na: return value(Value::error(ErrorKind::NA));
    case Fn::Unknown: break;
    }
    return value(Value::error(ErrorKind::Name));
}

} // namespace

void Engine::evaluate(Cell *c)
{
    const Formula &f = *c->formula;
    std::vector<Item> &st = m_stack;
    st.clear();
    for (const Token &t : f.code) {
        switch (t.op) {
        case Op::Number: st.push_back(Item{Value::number(t.num)}); break;
        case Op::String: st.push_back(Item{Value::text(f.strings[size_t(t.num)])}); break;
        case Op::Bool: st.push_back(Item{Value::boolean(t.num != 0)}); break;
        case Op::Error: st.push_back(Item{Value::error(ErrorKind(int(t.num)))}); break;
        case Op::Missing: st.push_back(Item{Value(), nullptr, true}); break;
        case Op::Ref:
        case Op::Range: st.push_back(Item{Value(), &t}); break;
        case Op::Neg:
        case Op::Percent: {
            if (st.empty())
                goto corrupt;
            Item &top = st.back();
            const Value &v = deref(top);
            double x;
            Value err;
            top = Item{toNumber(v, x, err) ? Value::number(t.op == Op::Neg ? -x : x / 100) : err};
            break;
        }
        case Op::Func: {
            if (st.size() < t.argc)
                goto corrupt;
            const size_t base = st.size() - t.argc;
            Item r = callFunction(t.fn, Args{st.data() + base, int(t.argc)});
            st.resize(base);
            st.push_back(std::move(r));
            break;
        }
        default: {
            if (st.size() < 2)
                goto corrupt;
            Item &a = st[st.size() - 2];
            const Value r = binary(t.op, deref(a), deref(st.back()));
            st.pop_back();
            st.back() = Item{r};
            break;
        }
        }
    }
    if (st.size() != 1)
        goto corrupt;
    {
        const Item &r = st.back();
        const Value &v = r.missing ? Value() : deref(r);
        c->value = v.isEmpty() ? Value::number(0) : v;
    }
    return;
corrupt:
    c->value = Value::error(ErrorKind::Value);
}

} // namespace wb
