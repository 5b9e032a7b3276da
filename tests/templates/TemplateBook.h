#pragma once
// A shipped template read back from the program folder, addressed the way the program
// addresses it: sheet number from 1, then a cell; values read as the cell's display text.
#include "platform/workbook/core/Workbook.h"

#include <QString>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace templates {

class TemplateBook {
public:
    // Reads `fileName` (such as "finance.vts") from the program folder; fails the test when
    // the file cannot be read.
    explicit TemplateBook(const QString &fileName);

    wb::Workbook &book() { return *m_book; }
    wb::Sheet &sheet(int number) const; // 1-based, as activeSheet numbers them

    // cellFormattedText: the value as its number format shows it.
    QString text(int sheet, const QString &a1) const;
    QString text(int sheet, int row, int col) const;
    // cellText: the cell's text, as the compile reads the promoter and market workbooks.
    QString plain(int sheet, const QString &a1) const;
    double number(int sheet, const QString &a1) const; // the value; NaN unless a number
    // Types into a cell as a user does, then recalculates.
    void type(int sheet, const QString &a1, const QString &typed);
    void type(int sheet, const QString &a1, double v);
    // Several cells, one recalculation.
    void typeNoRecalc(int sheet, const QString &a1, double v);
    void recalc() { m_book->recalc(); }

private:
    std::unique_ptr<wb::Workbook> m_book;
};

// The control's two cell readers, through the workbook library.
QString formattedText(const wb::Sheet &sheet, int row, int col);
QString plainText(const wb::Sheet &sheet, int row, int col);

} // namespace templates
