// The one function table: every family's rows, looked up by name when formulas are parsed.
#include "platform/workbook/core/Functions.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace wb {

namespace {

using Family = std::span<const FunctionDef> (*)();
// One line per family file under functions/.
const Family kFamilies[] = {
    financialFunctions, informationFunctions, logicalFunctions,
    mathFunctions,      statisticalFunctions, textFunctions,
    investmentFunctions, lookupFunctions, conditionalFunctions, mathStatFunctions,
    stringFunctions,     dateFunctions,   logicInfoFunctions,
};

struct Table {
    std::vector<FunctionDef> rows;
    std::unordered_map<std::string_view, quint16> byName;
    Table()
    {
        for (Family f : kFamilies)
            for (const FunctionDef &d : f())
                rows.push_back(d);
        for (size_t i = 0; i < rows.size(); ++i)
            byName.emplace(rows[i].name, quint16(i)); // a duplicate keeps the first row
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

bool startsWithPrefix(const char *s, const char *prefix)
{
    for (; *prefix; ++s, ++prefix)
        if (*s != *prefix)
            return false;
    return true;
}

} // namespace

quint16 functionId(QStringView name)
{
    // Upper-case ASCII copy, then one hash lookup: this runs for every function of every formula
    // a workbook loads.
    char buf[48];
    if (name.size() >= qsizetype(sizeof buf))
        return kUnknownFunction;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t u = name[i].unicode();
        if (u >= 'a' && u <= 'z')
            u = char16_t(u - 'a' + 'A');
        if (u > 127)
            return kUnknownFunction;
        buf[i] = char(u);
    }
    buf[name.size()] = 0;
    const char *p = buf;
    while (startsWithPrefix(p, "_XLFN.") || startsWithPrefix(p, "_XLWS."))
        p += 6;
    const Table &t = table();
    auto it = t.byName.find(std::string_view(p));
    return it == t.byName.end() ? kUnknownFunction : it->second;
}

const FunctionDef &functionDef(quint16 id)
{
    return table().rows[id];
}

std::span<const FunctionDef> allFunctions()
{
    return table().rows;
}

} // namespace wb
