// Text functions.
#include "platform/workbook/core/Functions.h"

namespace wb {

namespace {

Item concatenateFn(const Args &args)
{
    QString s;
    for (int i = 0; i < args.n; ++i) {
        // An omitted argument adds nothing, and its value is not read.
        if (!args.has(i))
            continue;
        const Value &v = args.val(i);
        // The first error in argument order ends the joining.
        if (v.isError())
            return itemOf(v);
        s += toText(v);
    }
    return itemOf(Value::text(s));
}

Item lenFn(const Args &args)
{
    const Value &v = args.has(0) ? args.val(0) : Value();
    if (v.isError())
        return itemOf(v);
    // Counts UTF-16 units of the value's text: the number 120 has length 3, and a character
    // outside the basic plane counts as 2.
    return itemOf(Value::number(double(toText(v).size())));
}

const FunctionDef kRows[] = {
    {"CONCATENATE", 1, 255, concatenateFn},
    {"LEN", 1, 1, lenFn},
};

} // namespace

std::span<const FunctionDef> textFunctions()
{
    return kRows;
}

} // namespace wb
