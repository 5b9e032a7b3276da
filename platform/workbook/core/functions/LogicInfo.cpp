// Further logical and information functions: IFS, SWITCH, XOR, IFNA; ISNA, ISERR, ISLOGICAL, N.
#include "platform/workbook/core/functions/FamilySupport.h"

namespace wb {

namespace {

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

Item orZero(const Args &args, int i)
{
    return args.has(i) ? args.a[i] : itemOf(Value::number(0));
}

// IFS(test1, value1, ...): the value of the first true test; #N/A when none is.
Item ifsFn(const Args &args)
{
    if (args.n % 2 != 0)
        return err(ErrorKind::Value);
    for (int i = 0; i < args.n; i += 2) {
        bool b;
        Value e;
        if (!toBool(args.has(i) ? args.val(i) : Value(), b, e))
            return itemOf(e);
        if (b)
            return orZero(args, i + 1);
    }
    return err(ErrorKind::NA);
}

// SWITCH(x, case1, value1, ..., default): cases compared as = compares.
Item switchFn(const Args &args)
{
    const Value x = args.has(0) ? args.val(0) : Value();
    if (x.isError())
        return itemOf(x);
    int i = 1;
    for (; i + 1 < args.n; i += 2) {
        const Value c = args.has(i) ? args.val(i) : Value();
        if (c.isError())
            return itemOf(c);
        if (compareValues(x, c) == 0)
            return orZero(args, i + 1);
    }
    if (i < args.n)
        return orZero(args, i);
    return err(ErrorKind::NA);
}

// XOR: true when an odd number of the arguments are; in ranges only numbers and booleans count.
Item xorFn(const Args &args)
{
    bool any = false, acc = false;
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing)
            continue;
        if (it.ref || it.array) {
            Value e;
            auto g = gridOf(it, e);
            if (!g)
                return itemOf(e);
            for (const Value &v : g->values) {
                if (v.isError())
                    return itemOf(v);
                if (v.isNumber() || v.isBoolean()) {
                    any = true;
                    acc ^= v.number() != 0;
                }
            }
            continue;
        }
        if (it.v.isText()) // typed texts are not read as truth values here
            return err(ErrorKind::Value);
        bool b;
        Value e;
        if (!toBool(it.v, b, e))
            return itemOf(e);
        any = true;
        acc ^= b;
    }
    return any ? itemOf(Value::boolean(acc)) : err(ErrorKind::Value);
}

Item ifnaFn(const Args &args)
{
    if (args.has(0) && args.val(0).isError() && args.val(0).error() == ErrorKind::NA)
        return orZero(args, 1);
    return orZero(args, 0);
}

Item isnaFn(const Args &args)
{
    return itemOf(Value::boolean(args.has(0) && args.val(0).isError() && args.val(0).error() == ErrorKind::NA));
}

Item iserrFn(const Args &args)
{
    return itemOf(Value::boolean(args.has(0) && args.val(0).isError() && args.val(0).error() != ErrorKind::NA));
}

Item islogicalFn(const Args &args)
{
    return itemOf(Value::boolean(args.has(0) && args.val(0).isBoolean()));
}

// N: a number as it is, a boolean as 1 or 0, an error as it is, anything else 0.
Item nFn(const Args &args)
{
    const Value &v = args.has(0) ? args.val(0) : Value();
    if (v.isError())
        return itemOf(v);
    return itemOf(Value::number(v.isNumber() || v.isBoolean() ? v.number() : 0));
}

const FunctionDef kRows[] = {
    {"IFS", 2, 254, ifsFn, FunctionDef::NewPrefix},
    {"SWITCH", 3, 255, switchFn, FunctionDef::NewPrefix},
    {"XOR", 1, 255, xorFn, FunctionDef::NewPrefix},
    {"IFNA", 2, 2, ifnaFn, FunctionDef::NewPrefix},
    {"ISNA", 1, 1, isnaFn},
    {"ISERR", 1, 1, iserrFn},
    {"ISLOGICAL", 1, 1, islogicalFn},
    {"N", 1, 1, nFn},
};

} // namespace

std::span<const FunctionDef> logicInfoFunctions()
{
    return kRows;
}

} // namespace wb
