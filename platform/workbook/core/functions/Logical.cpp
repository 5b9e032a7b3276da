// Logical functions: conditions and their combinations.
#include "platform/workbook/core/Functions.h"

namespace wb {

namespace {

// IF(condition, then, else): an absent branch is 0, no else at all is FALSE.
Item ifFn(const Args &args)
{
    bool cond;
    Value err;
    if (!toBool(args.val(0), cond, err))
        return itemOf(err);
    // The chosen argument is returned as a whole item, not reduced to one value, and an error in
    // the other branch is not looked at.
    if (cond)
        return args.has(1) ? args.a[1] : itemOf(Value::number(0));
    // The argument count tells a missing else from an empty one: IF(A1,1) gives FALSE, IF(A1,1,)
    // gives 0.
    if (args.n < 3)
        return itemOf(Value::boolean(false));
    return args.has(2) ? args.a[2] : itemOf(Value::number(0));
}

// AND and OR: booleans and numbers of references count, their texts and empty cells do not;
// #VALUE! when nothing counted.
Value logical(const Args &args, bool isAnd)
{
    // acc starts at the value that leaves the combination unchanged, true for AND and false for
    // OR; any records whether something counted.
    bool any = false, acc = isAnd;
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        if (it.missing)
            continue;
        if (it.ref || it.array) {
            Value err;
            // The result being settled does not end the scan, so an error later in the block still
            // wins: FALSE followed by #N/A gives #N/A for AND. The first error is the one kept.
            forEachValue(it, [&](const Value &v) {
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
        // A typed argument must convert or the whole function fails, whereas a text inside a range
        // is passed over.
        if (!toBool(it.v, b, err))
            return err;
        any = true;
        acc = isAnd ? (acc && b) : (acc || b);
    }
    return any ? Value::boolean(acc) : Value::error(ErrorKind::Value);
}
Item andFn(const Args &args) { return itemOf(logical(args, true)); }
Item orFn(const Args &args) { return itemOf(logical(args, false)); }

Item notFn(const Args &args)
{
    bool b;
    Value err;
    if (!toBool(args.has(0) ? args.val(0) : Value(), b, err))
        return itemOf(err);
    return itemOf(Value::boolean(!b));
}

Item trueFn(const Args &) { return itemOf(Value::boolean(true)); }
Item falseFn(const Args &) { return itemOf(Value::boolean(false)); }

Item ifErrorFn(const Args &args)
{
    // The tested item itself is handed back when it holds no error; an absent argument on either
    // side becomes 0.
    if (args.has(0) && args.val(0).isError())
        return args.has(1) ? args.a[1] : itemOf(Value::number(0));
    return args.has(0) ? args.a[0] : itemOf(Value::number(0));
}

const FunctionDef kRows[] = {
    {"IF", 2, 3, ifFn},
    {"AND", 1, 255, andFn},
    {"OR", 1, 255, orFn},
    {"NOT", 1, 1, notFn},
    {"TRUE", 0, 0, trueFn},
    {"FALSE", 0, 0, falseFn},
    {"IFERROR", 2, 2, ifErrorFn},
};

} // namespace

std::span<const FunctionDef> logicalFunctions()
{
    return kRows;
}

} // namespace wb
