// Each function family's cases with the values LibreOffice Calc computed for them
// (function-cases.json, made with its corpus by make_function_corpus.sh): the same formulas over
// the same data sheet, on a sheet of our own, must give Calc's values.
#include "ValueCompare.h"
#include "platform/workbook/core/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace wb;

namespace {

// The file is read and parsed on the first call only, and the families share the result. If it
// cannot be opened or parsed the object is empty, which the test checks before going on.
QJsonObject cases()
{
    static const QJsonObject all = [] {
        QFile f(QStringLiteral(TESSARO_WORKBOOK_FIXTURES "/function-cases.json"));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return all;
}

// Builds the expected value from a case's type name. Numbers are kept as strings in the JSON and
// converted here; a bare JSON number would come out of toString() as an empty string and so read
// as 0.
Value fromJson(const QString &type, const QJsonValue &v)
{
    if (type == QLatin1String("number"))
        return Value::number(v.toString().toDouble());
    if (type == QLatin1String("text"))
        return Value::text(v.toString());
    if (type == QLatin1String("bool"))
        return Value::boolean(v.toBool());
    // Other type names come here: text that names an error becomes that error, and the rest means
    // an empty cell.
    if (auto e = errorFromText(v.toString()))
        return Value::error(*e);
    return Value();
}

// The data cells carry no type name, so the JSON kind decides. What is neither boolean nor number
// becomes text, and numbers here are plain JSON numbers, unlike in fromJson.
Value dataValue(const QJsonValue &v)
{
    if (v.isBool())
        return Value::boolean(v.toBool());
    if (v.isDouble())
        return Value::number(v.toDouble());
    return Value::text(v.toString());
}

// The parameter is the family's key in the JSON file.
class FunctionFamily : public ::testing::TestWithParam<const char *> {};

TEST_P(FunctionFamily, GivesCalcsValues)
{
    const QJsonObject all = cases();
    ASSERT_FALSE(all.isEmpty()) << "function-cases.json not read";
    const QJsonObject family = all.value(QStringLiteral("families")).toObject().value(QLatin1String(GetParam())).toObject();
    const QJsonArray list = family.value(QStringLiteral("cases")).toArray();
    // A misspelt family name gives an empty list through the chained lookups, and this stops it
    // from passing unnoticed.
    ASSERT_FALSE(list.isEmpty());

    // As in the corpus: the cases in column B of the first sheet, row by row, the data beside.
    Workbook book;
    // A family without this key gets false, the ordinary date system. It is set before any data or
    // formula goes in.
    book.setDate1904(family.value(QStringLiteral("date1904")).toBool());
    // From here on this local name hides the cases() function, which is why the JSON was fetched
    // above.
    Sheet *cases = book.addSheet(QStringLiteral("Cases"));
    Sheet *data = book.addSheet(QStringLiteral("Data"));
    for (const QJsonValue &d : all.value(QStringLiteral("data")).toArray()) {
        const CellPos a = *parseCellPos(d.toObject().value(QStringLiteral("ref")).toString());
        data->setValue(a.row, a.col, dataValue(d.toObject().value(QStringLiteral("value"))));
    }
    for (int i = 0; i < list.size(); ++i)
        cases->setFormula(i + 1, 2, list[i].toObject().value(QStringLiteral("formula")).toString());
    // One calculation after all the formulas are in; the results are then read back from the same
    // rows, case 0 from B1, case 1 from B2.
    book.recalculateAll();

    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject c = list[i].toObject();
        const Value want = fromJson(c.value(QStringLiteral("type")).toString(), c.value(QStringLiteral("value")));
        const Value got = cases->value(i + 1, 2);
        EXPECT_TRUE(wbtest::sameValue(got, want))
            << c.value(QStringLiteral("formula")).toString().toStdString() << ": got "
            << wbtest::describe(got).toStdString() << ", Calc gives " << wbtest::describe(want).toStdString();
    }
}

// Each name must match a key under "families"; a new family in the JSON is not tested until it is
// added here.
INSTANTIATE_TEST_SUITE_P(Calc, FunctionFamily,
                         ::testing::Values("financial", "lookup", "conditional", "math", "statistics", "text",
                                           "dates", "dates1904", "logical", "information"));

} // namespace
