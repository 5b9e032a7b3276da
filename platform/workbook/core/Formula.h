#pragma once
// Internal to the workbook core: the compact form of a formula. The parser turns formula text
// into a flat list of tokens in reverse Polish order; binding resolves sheet names and cells.
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/Value.h"
#include "platform/workbook/core/Workbook.h"

#include <QString>
#include <memory>
#include <vector>

namespace wb {

class Sheet;
struct Cell;

// Func tokens name their function by its id in the function table (Functions.h).
constexpr quint16 kUnknownFunction = 0xFFFF;

// A block of values in a formula (an array constant, array arithmetic), row-major.
struct Matrix {
    int rows = 0, cols = 0;
    std::vector<Value> values;
    const Value &at(int r, int c) const { return values[size_t(r) * size_t(cols) + size_t(c)]; }
};

enum class Op : quint8 {
    Number, String, Bool, Error, Missing, Ref, Range,
    Neg, Percent, Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge,
    Func,
    Name,  // a defined name (num: index into strings), resolved when the formula is bound
    Array, // an array constant (num: index into arrays)
};

struct Token {
    Op op = Op::Number;
    quint8 argc = 0;    // Func
    quint16 fn = kUnknownFunction;
    int sheetName = -1; // Ref/Range: index into Formula::strings, -1 for the formula's own sheet
    int row = 0, col = 0, row2 = 0, col2 = 0; // Ref/Range, 1-based
    quint8 whole = 0; // Range: whole columns (1) or rows (2), read within the sheet's used area
    double num = 0;     // Number, Bool (0/1); String: index into strings; Error: ErrorKind
    // after binding
    Sheet *sheet = nullptr;
    Cell *cell = nullptr; // Ref: the cell read, which lists this formula among its listeners
    int rangeEntry = -1;  // Range: the engine's record of it
};

struct Formula {
    QString text; // as set, with the leading '='
    std::vector<Token> code;
    std::vector<QString> strings;
    std::vector<std::shared_ptr<const Matrix>> arrays;
    // Bound: references resolved and hooked up (the tokens say what to unhook).
    bool bound = false;
    // Set by compileFormula: the text did not parse (the code then holds the references found in
    // it, for dependencies, and #NAME?), or it calls a function not in the table.
    bool syntaxError = false;
    bool unknownFunction = false;
    // From a file; with the formula as stored there when that is more than its text (a prefix,
    // a shared or array formula), kept only then: most formulas of a file need nothing more.
    bool fromFile = false;
    std::unique_ptr<StoredFormula> stored;
    bool stale = false; // a pass-through formula whose inputs changed since it was read

    // Shown with its file's cached value instead of being evaluated.
    bool passThrough() const;
};

// Parses `text` (with or without '=') into `out.code`. A formula that does not parse compiles
// to the single error #NAME?. Never recurses: nesting depth costs heap, not stack.
void compileFormula(const QString &text, Formula &out);

// The formula text (with or without '=') as it is stored in files: without the '=', and with the
// prefix other programs need before the newer functions ("_xlfn.IFS(...)").
QString storedFormulaText(const QString &text);

} // namespace wb
