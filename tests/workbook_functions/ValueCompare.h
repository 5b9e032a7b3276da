/*
 * Gives the tests one rule for when two cell values agree and one way to word a value in a failure
 * message. Both helpers go by the value's type and are inline, so several test files can include
 * them.
 */
#pragma once
// Comparing a computed value with the one Calc gave: numbers within 1e-9 relative, the rest
// exactly.
#include "platform/workbook/core/Value.h"

#include <QString>
#include <cmath>

namespace wbtest {

inline QString describe(const wb::Value &v)
{
    switch (v.type()) {
    case wb::Value::Type::Empty: return QStringLiteral("(empty)");
    // Seventeen significant digits tell any two doubles apart, so a near miss shows in the
    // message.
    case wb::Value::Type::Number: return QString::number(v.number(), 'g', 17);
    case wb::Value::Type::Text: return QLatin1Char('"') + v.text() + QLatin1Char('"');
    case wb::Value::Type::Boolean: return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case wb::Value::Type::Error: return wb::errorText(v.error());
    }
    return QString();
}

inline bool sameValue(const wb::Value &got, const wb::Value &want)
{
    // No conversion between types: the number 1 does not match TRUE.
    if (got.type() != want.type())
        return false;
    if (got.isNumber()) {
        const double a = got.number(), b = want.number();
        // The exact test comes first for equal infinities, whose difference is not a number. The
        // tolerance scales with the larger value: around 1000 it is 1e-6, but against 0 only 0
        // passes.
        return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
    }
    return got == want;
}

} // namespace wbtest
