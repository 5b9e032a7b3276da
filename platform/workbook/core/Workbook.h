#pragma once
// The workbook model: ordered sheets with stored names, sparse cells (value, optional formula,
// style), column widths, row heights and per-sheet print setup, and the formula engine behind it.
//
// Rows, columns count from 1; sheets are addressed by 0-based position in C++ (the control's
// `activeSheet` numbers them from 1).
//
// Calculation contract: editing a cell never computes anything; it records the edit. Values
// read back are the results of the last calculation. Call Workbook::recalc() after edits (it
// recomputes only the formulas depending on what changed, in dependency order) or
// Workbook::recalculateAll() after a load. A formula on a circular reference gets #REF!, which
// the formulas reading it see as any other error value (iterative calculation is off). Long
// chains and deep nesting are handled without recursion.
//
// Formulas: A1 references with '$' parts, ranges, Sheet2!B4 and 'Quoted name'!B4; numbers,
// "texts", TRUE/FALSE and error literals; operators, tightest first: prefix - +, postfix %, ^,
// * /, + -, &, comparisons (= <> < <= > >=); so -2^2 is 4 and 2^3^2 is 64. Functions: those of
// the function table (core/Functions.h), such as SUM IF PMT ROUND IFERROR. An unknown
// function or name gives #NAME?, as does a formula that does not parse; a wrong argument count
// gives #VALUE!; a sheet name not in the workbook gives #REF!.
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/Value.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wb {

class Workbook;
class Sheet;
struct Cell;
class Engine;

struct CellStyle {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = false;
    QColor color;                                     // invalid: automatic (black)
    QString numberFormat = QStringLiteral("General"); // spreadsheet format code
    bool operator==(const CellStyle &o) const;
};

// Page header and footer use the spreadsheet codes: &A sheet name, &P page number, &N page
// count, &D date, &T time, && a literal ampersand. Margins in inches.
struct PrintSetup {
    QString header;
    QString footer;
    bool gridLines = false;
    double leftMargin = 0.75, rightMargin = 0.75, topMargin = 1.0, bottomMargin = 1.0;
    double headerMargin = 0.5, footerMargin = 0.5;
    bool operator==(const PrintSetup &) const = default;
};

// A formula as a file held it, kept so that it is written back exactly as it was read for as
// long as the cell keeps it (typing into the cell drops it).
struct StoredFormula {
    QString text;        // the formula text as stored, without '=' (prefixes such as _xlfn. kept)
    QString type;        // "" (a plain formula), "shared", "array" or "dataTable"
    QString ref;         // a shared formula's or an array formula's range, as stored
    QString sharedIndex; // a shared formula's index
    bool sharedChild = false; // a cell of a shared formula other than the one holding its text
};

// A defined name: a name standing for a reference or a constant in formulas ("Rate",
// "Sales"), for the whole workbook or for one sheet.
struct DefinedName {
    QString name;
    QString formula;  // what it stands for, as stored, without '=' ("Sheet1!$B$2:$B$9", "0.05")
    int sheet = -1;   // -1: the whole workbook; else the position of the sheet it belongs to
    bool hidden = false;
    bool operator==(const DefinedName &) const = default;
};

// One used cell, as Sheet::forEachCell hands it out.
struct CellView {
    int row;
    int col;
    const Value &value;    // input value, or the formula's cached result
    const QString &formula; // "=..." as set, or empty
    const CellStyle &style;
    const StoredFormula *stored = nullptr; // the formula as read from a file, if it still is
};

class Sheet {
public:
    Workbook &workbook() const { return *m_book; }
    const QString &name() const { return m_name; }
    // Sheet names are matched without regard to case; renaming does not rewrite formula texts.
    // False (and no change) for an empty name or one another sheet has.
    bool setName(const QString &name);
    int index() const; // position in the workbook, from 0

    // --- reading (cached results; see the calculation contract above)
    Value value(int row, int col) const;
    QString formula(int row, int col) const; // "=..." or empty
    bool hasFormula(int row, int col) const;
    const CellStyle &style(int row, int col) const;
    // True when the cell holds a value, a formula or a style of its own.
    bool isUsed(int row, int col) const;

    // --- editing (rows/columns outside 1..MaxRows / 1..MaxColumns are ignored)
    // As a user types into a cell: "" empties the value (the style stays); "=..." sets a
    // formula; a number ("12", "-1.5", "1,250.75", "1e3", "12%") a number; TRUE/FALSE a
    // boolean; an error text such as "#N/A" that error; anything else text. A leading
    // apostrophe ("'0123") keeps the rest as text, and so does a cell whose number format is
    // "@". Typing over a formula replaces it.
    void setInput(int row, int col, const QString &typed);
    void setValue(int row, int col, const Value &v);      // replaces any formula
    void setFormula(int row, int col, const QString &f);  // with or without the leading '='
    // For file readers: a formula with the result stored beside it, shown until calculated.
    void setFormulaWithResult(int row, int col, const QString &f, const Value &cached);
    // The same, for a formula as the file stored it (`stored` may be nullptr when `f` says all
    // the file held). A formula that the engine cannot evaluate (a function it does not have,
    // syntax it does not read, an array formula) keeps `cached` as its value, and formulas
    // reading it use that value.
    void setStoredFormula(int row, int col, const QString &f, const StoredFormula *stored, const Value &cached);
    // nullptr when none, or when the formula's text says all the file held
    const StoredFormula *storedFormula(int row, int col) const;
    // A formula shown with the value its file held, because the engine cannot evaluate it.
    bool isPassThrough(int row, int col) const;
    // Such a formula after something it reads has changed: its value may no longer hold.
    bool isStale(int row, int col) const;
    void clearCell(int row, int col); // value, formula and style
    void setStyle(int row, int col, const CellStyle &s);
    void setStyle(const CellRange &range, const CellStyle &s);

    // Fill as a user fills right or down: `formula` is written as for the top-left cell of
    // `range`; every other cell gets it with its relative references shifted by its offset.
    // References shifted off the sheet become #REF!.
    void fillFormula(const CellRange &range, const QString &formula);
    // Copy the formula (or value) of (srcRow, srcCol) over `range`, shifted the same way.
    void fillFrom(int srcRow, int srcCol, const CellRange &range);

    // --- extent and iteration (sparse: cost follows the used cells, never the address range)
    int lastRow() const;    // 0 when the sheet is empty
    int lastColumn() const; // 0 when the sheet is empty
    int cellCount() const;  // used cells
    // Every used cell in row-major order.
    void forEachCell(const std::function<void(const CellView &)> &fn) const;

    // --- layout. Column width in characters, row height in points; 0 means the default.
    double columnWidth(int col) const;
    void setColumnWidth(int col, double width);
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    const std::map<int, double> &columnWidths() const { return m_colWidths; }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }
    double defaultColumnWidth() const { return m_defaultColWidth; }
    void setDefaultColumnWidth(double w) { m_defaultColWidth = w; }
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double h) { m_defaultRowHeight = h; }

    PrintSetup &printSetup() { return m_print; }
    const PrintSetup &printSetup() const { return m_print; }

    struct Store; // cell storage, internal to the core

    ~Sheet();
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

private:
    friend class Workbook;
    friend class Engine;
    Sheet(Workbook *book, const QString &name);
    Cell *findCell(int row, int col) const;
    Cell &cellAt(int row, int col); // creates an empty cell entry

    Workbook *m_book;
    QString m_name;
    std::unique_ptr<Store> m_store;
    std::map<int, double> m_colWidths;
    std::map<int, double> m_rowHeights;
    double m_defaultColWidth = 0;
    double m_defaultRowHeight = 0;
    PrintSetup m_print;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    int sheetCount() const { return int(m_sheets.size()); }
    Sheet *sheet(int index) const; // nullptr when out of range
    Sheet *sheetByName(QStringView name) const; // case-insensitive; nullptr when none
    int indexOf(const Sheet *s) const;          // -1 when not ours
    // Adds a sheet at the end (or at `position`). An empty or taken name gets "SheetN".
    Sheet *addSheet(const QString &name = QString());
    Sheet *insertSheet(int position, const QString &name);
    void removeSheet(int index); // formulas pointing at it read #REF! after the next recalc
    void clear();                // no sheets, no cells

    // Calculation (see the contract at the top of this file).
    void recalc();
    void recalculateAll();
    bool needsRecalc() const;
    // Formula cells evaluated by the last recalc() or recalculateAll().
    long long lastEvaluationCount() const;

    // Defined names. A formula reads a name of its own sheet before one of the whole workbook
    // (names compare without regard to case); a name for a single reference, a range or a
    // constant is evaluated, another makes the formula one the engine cannot evaluate.
    const std::vector<DefinedName> &definedNames() const { return m_names; }
    void setDefinedNames(std::vector<DefinedName> names);
    const DefinedName *findName(QStringView name, int sheet) const; // nullptr when none

    // Date system: serial numbers count days from 1899-12-30, or from 1904-01-01 when set (as
    // files from some programs have it). Read by every date function and date format.
    bool date1904() const { return m_date1904; }
    void setDate1904(bool on) { m_date1904 = on; }

    // Every style in use is kept once; cells refer to it by id (0 is the default style).
    const CellStyle &styleById(quint32 id) const;
    quint32 styleId(const CellStyle &s);

private:
    friend class Sheet;
    friend class Engine;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::unique_ptr<Engine> m_engine;
    std::vector<CellStyle> m_styles;
    struct StyleIndex;
    std::unique_ptr<StyleIndex> m_styleIndex;
    bool m_date1904 = false;
    std::vector<DefinedName> m_names;
};

// Formula text `formula` ("=..." or without '=') with its relative references moved by
// (dRow, dCol); absolute parts stay, references moved off the sheet become #REF!.
QString shiftFormula(const QString &formula, int dRow, int dCol);

} // namespace wb
