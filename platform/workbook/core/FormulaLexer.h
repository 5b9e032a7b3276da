#pragma once
// Internal: splits formula text into tokens. References are recognised here, in one place:
// A1 cells with optional '$' parts, ranges "A1:B2", and sheet prefixes (Sheet2!B4,
// 'My sheet'!B4, with '' for a quote inside the name).
#include "platform/workbook/core/Value.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace wb {

struct RefPart {
    int row = 0, col = 0;
    bool absRow = false, absCol = false;
};

struct LexToken {
    enum Kind { Number, String, Bool, Error, Ref, Func, Name, Op, LParen, RParen, Sep, Array, End, Invalid };
    Kind kind = End;
    qsizetype start = 0, length = 0; // span in the source text
    double num = 0;                  // Number; Bool 0/1
    ErrorKind err = ErrorKind::Null; // Error
    QString text;                    // String contents
    QStringView name;                // Func/Name: the name as written (a view of the source)
    char op = 0; // Op: + - * / ^ & = % <, >, and 'l' for <=, 'g' for >=, 'n' for <>
    // Ref
    bool hasSheet = false;
    QString sheet;
    qsizetype refStart = 0; // where the cell part begins, after any sheet prefix
    bool isRange = false;
    RefPart a, b;
    // Whole columns ("A:C", rows 1 to MaxRows) or whole rows ("3:5", columns 1 to MaxColumns).
    enum Whole : quint8 { NotWhole, Columns, Rows } whole = NotWhole;
    // Array: {1,2;3,4}, rows by ';', columns by ','; numbers, texts, booleans and errors
    int rows = 0, cols = 0;
    std::vector<Value> values;
};

class FormulaLexer {
public:
    explicit FormulaLexer(QStringView text) : m_s(text) {}
    LexToken next();

private:
    bool tryCell(qsizetype &pos, RefPart &out) const;
    bool trySheetPrefix(qsizetype &pos, QString &name) const;
    bool tryWhole(qsizetype &pos, LexToken &t) const;
    bool readArray(LexToken &t);
    QStringView m_s;
    qsizetype m_pos = 0;
    bool m_inArray = false; // arrays do not nest
};

// A reference part written back as A1 text ("$B4").
QString refPartText(const RefPart &p);
// A reference's cell part written back ("B4", "$A$1:B2", "A:C", "$3:5").
QString refText(const RefPart &a, const RefPart &b, bool isRange, LexToken::Whole whole);

} // namespace wb
