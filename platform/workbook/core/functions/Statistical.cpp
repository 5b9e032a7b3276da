// Statistical functions: extremes, averages, counts.
#include "platform/workbook/core/Functions.h"

namespace wb {

namespace {

// MIN and MAX of no numbers are 0.
Item extreme(const Args &args, bool isMin)
{
    Agg g;
    aggregate(args, g, false);
    if (g.err.isError())
        return itemOf(g.err);
    // g.min and g.max are read only once at least one number has been counted.
    if (!g.count)
        return itemOf(Value::number(0));
    return itemOf(Value::number(isMin ? g.min : g.max));
}
Item minFn(const Args &args) { return extreme(args, true); }
Item maxFn(const Args &args) { return extreme(args, false); }

Item averageFn(const Args &args)
{
    Agg g;
    aggregate(args, g, false);
    if (g.err.isError())
        return itemOf(g.err);
    // Divides by the count of numbers, not of arguments; without numbers the result is #DIV/0!,
    // unlike the 0 of MIN and MAX.
    return itemOf(g.count ? numberResult(g.sum / double(g.count)) : Value::error(ErrorKind::Div0));
}

Item countFn(const Args &args)
{
    // g.err is not looked at here or in countAFn, so an error among the arguments does not become
    // the result. The other functions of this family pass false to aggregate and do return it.
    Agg g;
    aggregate(args, g, true);
    return itemOf(Value::number(double(g.count)));
}

Item countAFn(const Args &args)
{
    Agg g;
    aggregate(args, g, true);
    return itemOf(Value::number(double(g.countA)));
}

const FunctionDef kRows[] = {
    {"MIN", 1, 255, minFn},
    {"MAX", 1, 255, maxFn},
    {"AVERAGE", 1, 255, averageFn},
    {"COUNT", 1, 255, countFn},
    {"COUNTA", 1, 255, countAFn},
};

} // namespace

std::span<const FunctionDef> statisticalFunctions()
{
    return kRows;
}

} // namespace wb
