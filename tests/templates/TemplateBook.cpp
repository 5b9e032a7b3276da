/*
 * Opens a shipped workbook for a test and gives access to it by sheet number and cell. The
 * constructor reads and fully recalculates the book, so values can be read straight away; the
 * readers turn A1 text into a row and column, then ask the workbook library. The type() calls
 * change a cell and recalculate at once, while typeNoRecalc() leaves that step to a later
 * recalc().
 */
#include "TemplateBook.h"

#include "ShippedFiles.h"
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace templates {

TemplateBook::TemplateBook(const QString &fileName) : m_book(std::make_unique<wb::Workbook>())
{
    const QString path = QDir(testsupport::shippedDir()).filePath(fileName);
    QString error;
    const bool ok = wb::readVtsFile(path, *m_book, &error);
    // EXPECT, because an ASSERT cannot return out of a constructor; the object exists even when
    // the read failed.
    EXPECT_TRUE(ok) << qPrintable(path) << ": " << qPrintable(error);
    m_book->recalculateAll();
}

wb::Sheet &TemplateBook::sheet(int number) const
{
    // Sheet 1 is index 0 in the workbook.
    wb::Sheet *s = m_book->sheet(number - 1);
    if (!s)
        throw std::runtime_error("no sheet " + std::to_string(number));
    return *s;
}

static wb::CellPos pos(const QString &a1)
{
    const auto p = wb::parseCellPos(a1);
    if (!p)
        throw std::runtime_error("bad cell " + a1.toStdString());
    return *p;
}

QString formattedText(const wb::Sheet &sheet, int row, int col)
{
    return wb::cellFormattedText(sheet, row, col);
}

QString plainText(const wb::Sheet &sheet, int row, int col) { return wb::cellText(sheet, row, col); }

QString TemplateBook::text(int s, const QString &a1) const
{
    const auto p = pos(a1);
    return formattedText(sheet(s), p.row, p.col);
}

QString TemplateBook::text(int s, int row, int col) const { return formattedText(sheet(s), row, col); }

QString TemplateBook::plain(int s, const QString &a1) const
{
    const auto p = pos(a1);
    return plainText(sheet(s), p.row, p.col);
}

double TemplateBook::number(int s, const QString &a1) const
{
    const auto p = pos(a1);
    const wb::Value v = sheet(s).value(p.row, p.col);
    // NaN equals no number, so a text or empty cell cannot pass a numeric comparison.
    return v.isNumber() ? v.number() : std::nan("");
}

void TemplateBook::type(int s, const QString &a1, const QString &typed)
{
    const auto p = pos(a1);
    sheet(s).setInput(p.row, p.col, typed);
    m_book->recalc();
}

void TemplateBook::type(int s, const QString &a1, double v)
{
    typeNoRecalc(s, a1, v);
    m_book->recalc();
}

void TemplateBook::typeNoRecalc(int s, const QString &a1, double v)
{
    const auto p = pos(a1);
    sheet(s).setValue(p.row, p.col, wb::Value::number(v));
}

} // namespace templates
