#pragma once
// For tests that link the workbook library: the plan's workbooks filled with known contents.
#include "ShippedFiles.h"
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"
#include "workspace/SharedState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport {

inline QJsonObject readJson(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// Types every input of tests/writers/golden/inputs.json into the financial workbook, as a user
// would, then recalculates.
inline bool typeFinanceInputs(wb::Workbook &book)
{
    const QJsonObject root = readJson(sourceDir() + QStringLiteral("/tests/writers/golden/inputs.json"));
    for (const QJsonValue &entry : root.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray a = entry.toArray();
        wb::Sheet *sheet = book.sheet(a.at(0).toInt() - 1);
        const auto pos = wb::parseCellPos(a.at(1).toString());
        if (!sheet || !pos)
            return false;
        if (a.at(2).isString())
            sheet->setValue(pos->row, pos->col, wb::Value::text(a.at(2).toString()));
        else
            sheet->setValue(pos->row, pos->col, wb::Value::number(a.at(2).toDouble()));
    }
    book.recalc();
    return true;
}

// Reads a workbook file, changes it and writes it back.
template <class Change>
bool changeWorkbookFile(const QString &path, Change &&change)
{
    wb::Workbook book;
    QString error;
    if (!wb::readVtsFile(path, book, &error))
        return false;
    book.recalculateAll();
    if (!change(book))
        return false;
    book.recalc();
    return wb::writeVtsFile(book, path, &error);
}

// The path of a plan's workbook by its letter in tests/compile/golden/inputs.json.
inline QString planWorkbookPath(const QString &planPath, const QString &letter)
{
    if (letter == QLatin1String("P"))
        return workspace::promoterWorkbookPath(planPath);
    if (letter == QLatin1String("M"))
        return workspace::marketWorkbookPath(planPath);
    return workspace::financeWorkbookPath(planPath);
}

// Every cell of the rectangles of tests/compile/golden/inputs.json gets its own text, "P1.2.3"
// for the promoter workbook's sheet 1, row 2, column 3 (with `prefix` before it), the special
// cells theirs; `books` names the workbooks to fill ("PMF": all three).
inline bool fillWithCellNames(const QString &planPath, const QString &prefix = {},
                              const QString &books = QStringLiteral("PMF"))
{
    const QJsonObject root = readJson(sourceDir() + QStringLiteral("/tests/compile/golden/inputs.json"));
    for (const QJsonValue &rv : root.value(QStringLiteral("rectangles")).toArray()) {
        const QJsonObject rect = rv.toObject();
        const QString letter = rect.value(QStringLiteral("book")).toString();
        if (!books.contains(letter))
            continue;
        const bool ok = changeWorkbookFile(planWorkbookPath(planPath, letter), [&](wb::Workbook &book) {
            for (const QJsonValue &s : rect.value(QStringLiteral("sheets")).toArray()) {
                wb::Sheet *sheet = book.sheet(s.toInt() - 1);
                if (!sheet)
                    return false;
                for (int r = 1; r <= rect.value(QStringLiteral("rows")).toInt(); ++r)
                    for (int c = 1; c <= rect.value(QStringLiteral("columns")).toInt(); ++c)
                        sheet->setValue(r, c, wb::Value::text(prefix + QStringLiteral("%1%2.%3.%4").arg(letter).arg(s.toInt()).arg(r).arg(c)));
            }
            for (const QJsonValue &sv : root.value(QStringLiteral("special")).toArray()) {
                const QJsonArray a = sv.toArray();
                if (a.at(0).toString() != letter)
                    continue;
                if (wb::Sheet *sheet = book.sheet(a.at(1).toInt() - 1))
                    sheet->setValue(a.at(2).toInt(), a.at(3).toInt(), wb::Value::text(prefix + a.at(4).toString()));
            }
            return true;
        });
        if (!ok)
            return false;
    }
    return true;
}

} // namespace testsupport
