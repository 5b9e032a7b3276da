// Information functions: what kind of value an argument holds.
#include "platform/workbook/core/Functions.h"

namespace wb {

namespace {

Item isErrorFn(const Args &args) { return itemOf(Value::boolean(args.has(0) && args.val(0).isError())); }
Item isNumberFn(const Args &args) { return itemOf(Value::boolean(args.has(0) && args.val(0).isNumber())); }
Item isTextFn(const Args &args) { return itemOf(Value::boolean(args.has(0) && args.val(0).isText())); }
// Only a reference can be blank: ISBLANK("") is FALSE.
Item isBlankFn(const Args &args)
{
    return itemOf(Value::boolean(args.has(0) && args.a[0].ref && args.val(0).isEmpty()));
}
Item naFn(const Args &) { return itemOf(Value::error(ErrorKind::NA)); }

const FunctionDef kRows[] = {
    {"ISERROR", 1, 1, isErrorFn},
    {"ISNUMBER", 1, 1, isNumberFn},
    {"ISTEXT", 1, 1, isTextFn},
    {"ISBLANK", 1, 1, isBlankFn},
    {"NA", 0, 0, naFn},
};

} // namespace

std::span<const FunctionDef> informationFunctions()
{
    return kRows;
}

} // namespace wb
