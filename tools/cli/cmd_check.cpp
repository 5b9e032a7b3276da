// tessaro-cli check: run one reader of outside data on one input, for the malformed-input
// harness and for checking by hand.
//   check formula TEXT...      each formula evaluated in an empty sheet: its shown text
//   check numfmt CODE VALUE    VALUE (a number, or text) shown through format CODE
//   check plan FILE            every question list of a plan database read to the end
#include "tools/cli/CliCommand.h"

#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Workbook.h"
#include "platform/data/DataControl.h"

#include <cstdio>

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "tessaro-cli check: %s\n", message.toLocal8Bit().constData());
}

int checkFormulas(const QStringList &formulas)
{
    for (const QString &f : formulas) {
        wb::Workbook book;
        wb::Sheet *sheet = book.addSheet(QStringLiteral("Sheet1"));
        sheet->setInput(1, 1, f.startsWith('=') ? f : QLatin1Char('=') + f);
        book.recalc();
        std::printf("%s\n", wb::cellFormattedText(*sheet, 1, 1).toUtf8().constData());
    }
    return 0;
}

int checkNumberFormat(const QString &code, const QString &value)
{
    wb::Workbook book;
    wb::Sheet *sheet = book.addSheet(QStringLiteral("Sheet1"));
    wb::CellStyle style;
    style.numberFormat = code;
    sheet->setStyle(1, 1, style);
    sheet->setInput(1, 1, value);
    book.recalc();
    std::printf("%s\n", wb::cellFormattedText(*sheet, 1, 1).toUtf8().constData());
    return 0;
}

int checkPlan(const QString &file)
{
    static const char *const lists[] = {"Menu1", "Menu2", "Menu3", "Menu4", "Menu5"};
    for (const char *list : lists) {
        db::DataControl control;
        control.setDatabaseName(file);
        control.setRecordSource(QString::fromLatin1(list));
        control.setReadOnly(true);
        if (!control.Refresh()) {
            fail(control.LastError());
            return 1;
        }
        int records = 0;
        db::Recordset &rs = control.Recordset();
        for (bool more = rs.MoveFirst(); more && !rs.Eof(); more = rs.MoveNext()) {
            for (const QString &field : rs.FieldNames())
                (void)rs.FieldText(field);
            ++records;
        }
        std::printf("%s %d\n", list, records);
    }
    return 0;
}

int runCheck(const QStringList &args)
{
    if (args.size() >= 2 && args[0] == QLatin1String("formula"))
        return checkFormulas(args.mid(1));
    if (args.size() == 3 && args[0] == QLatin1String("numfmt"))
        return checkNumberFormat(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("plan"))
        return checkPlan(args[1]);
    fail(QStringLiteral("usage: check formula TEXT... | check numfmt CODE VALUE | check plan FILE"));
    return 2;
}

CliCommand check{"check", "check formula TEXT... | check numfmt CODE VALUE | check plan FILE", runCheck};

} // namespace
