/*
 * Maps error kinds to and from their text through one shared table, and compares values by type,
 * then content.
 */
#include "platform/workbook/core/Value.h"

namespace wb {

namespace {
// Indexed by ErrorKind, so the order must match the enum: Div0 is 1 and gives "#DIV/0!".
const char *const kErrorTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
}

QString errorText(ErrorKind kind)
{
    return QString::fromLatin1(kErrorTexts[int(kind)]);
}

std::optional<ErrorKind> errorFromText(QStringView text)
{
    for (int i = 0; i < int(std::size(kErrorTexts)); ++i)
        if (text.compare(QLatin1StringView(kErrorTexts[i]), Qt::CaseInsensitive) == 0)
            return ErrorKind(i);
    return std::nullopt;
}

bool Value::operator==(const Value &o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Empty: return true;
    // Booleans hold 0 or 1 in m_num; a NaN number is unequal even to itself.
    case Type::Number:
    case Type::Boolean: return m_num == o.m_num;
    case Type::Text: return m_text == o.m_text;
    case Type::Error: return m_err == o.m_err;
    }
    return false;
}

} // namespace wb
