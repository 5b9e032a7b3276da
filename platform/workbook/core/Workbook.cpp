/*
 * Keeps the workbook's sheets, sparse cells and shared styles, and reports changes of values,
 * formulas and sheets to the engine, which does the calculating. A cell entry is created on the
 * first write and stays after clearing, so extent and iteration ask used() instead of counting
 * entries. Cells hold an id into the workbook's style table. Reads return what is stored and start
 * no calculation. When sheets are removed, the engine is unbound from the cells first and told of
 * the new structure afterwards.
 */
#include "platform/workbook/core/Workbook.h"

#include "platform/workbook/core/Engine.h"
#include "platform/workbook/core/InputParse.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace wb {

namespace {
bool validPos(int row, int col)
{
    return row >= 1 && row <= MaxRows && col >= 1 && col <= MaxColumns;
}

// Gives forEachCell a lasting object to refer to for cells without a formula, so its conditional
// yields a reference and copies no formula text.
const QString &emptyString()
{
    static const QString s;
    return s;
}
} // namespace

bool CellStyle::operator==(const CellStyle &o) const
{
    return fontName == o.fontName && fontSize == o.fontSize && bold == o.bold && color == o.color
        && numberFormat == o.numberFormat;
}

// ---------------------------------------------------------------- Sheet

Sheet::Sheet(Workbook *book, const QString &name)
    : m_book(book), m_name(name), m_store(std::make_unique<Store>())
{
}

Sheet::~Sheet() = default;

bool Sheet::setName(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (name == m_name)
        return true;
    // The lookup ignores case and so can find this very sheet; allowing that lets "data" be
    // renamed to "Data".
    const Sheet *other = m_book->sheetByName(name);
    if (other && other != this)
        return false;
    m_name = name;
    m_book->m_engine->structureChanged();
    return true;
}

int Sheet::index() const
{
    return m_book->indexOf(this);
}

Cell *Sheet::findCell(int row, int col) const
{
    auto it = m_store->cells.find(Store::key(row, col));
    return it == m_store->cells.end() ? nullptr : &it->second;
}

// The sheet and position are filled in just once, when the entry is new. Bounds are not checked
// here: callers test validPos first, or a stray entry would be stored.
Cell &Sheet::cellAt(int row, int col)
{
    auto [it, inserted] = m_store->cells.try_emplace(Store::key(row, col));
    if (inserted) {
        it->second.sheet = this;
        it->second.row = row;
        it->second.col = col;
    }
    return it->second;
}

Value Sheet::value(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c ? c->value : Value();
}

QString Sheet::formula(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c && c->formula ? c->formula->text : QString();
}

bool Sheet::hasFormula(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c && c->formula;
}

const CellStyle &Sheet::style(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return m_book->styleById(c ? c->style : 0);
}

bool Sheet::isUsed(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c && c->used();
}

// The order of the tests decides: '=' comes first, so a formula is set even in a cell formatted
// "@", while a lone "=" is not a formula. "'0123" then stores the text 0123, and a lone apostrophe
// empties the value. Just what is left depends on the number format: "007" stays text under "@"
// and otherwise goes to parseInput.
void Sheet::setInput(int row, int col, const QString &typed)
{
    if (!validPos(row, col))
        return;
    if (typed.size() > 1 && typed.startsWith(u'=')) {
        setFormula(row, col, typed);
        return;
    }
    if (typed.startsWith(u'\'')) {
        setValue(row, col, typed.size() > 1 ? Value::text(typed.mid(1)) : Value());
        return;
    }
    const Cell *c = findCell(row, col);
    const bool textFormat = c && m_book->styleById(c->style).numberFormat == QLatin1String("@");
    setValue(row, col, textFormat ? (typed.isEmpty() ? Value() : Value::text(typed)) : parseInput(typed));
}

void Sheet::setValue(int row, int col, const Value &v)
{
    if (!validPos(row, col))
        return;
    Cell &c = cellAt(row, col);
    if (c.formula)
        m_book->m_engine->removeFormula(&c);
    c.value = v;
    m_book->m_engine->valueChanged(&c);
}

void Sheet::setFormula(int row, int col, const QString &f)
{
    if (!validPos(row, col))
        return;
    QString text = f.startsWith(u'=') ? f : QStringLiteral("=") + f;
    Cell &c = cellAt(row, col);
    m_book->m_engine->setFormula(&c, text);
}

void Sheet::setFormulaWithResult(int row, int col, const QString &f, const Value &cached)
{
    setFormula(row, col, f);
    // The result is assigned directly, without valueChanged, because it belongs to the formula and
    // is not an edit.
    if (Cell *c = findCell(row, col))
        c->value = cached;
}

void Sheet::setStoredFormula(int row, int col, const QString &f, const StoredFormula *stored, const Value &cached)
{
    setFormula(row, col, f);
    if (Cell *c = findCell(row, col)) {
        // Without this mark isPassThrough answers false. The stored form is copied, so the caller
        // keeps ownership of `stored`.
        c->formula->fromFile = true;
        if (stored)
            c->formula->stored = std::make_unique<StoredFormula>(*stored);
        c->value = cached;
    }
}

const StoredFormula *Sheet::storedFormula(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c && c->formula ? c->formula->stored.get() : nullptr;
}

bool Sheet::isPassThrough(int row, int col) const
{
    const Cell *c = findCell(row, col);
    if (!c || !c->formula || !c->formula->fromFile)
        return false;
    if (!c->formula->bound && c->formula->code.empty())
        compileFormula(c->formula->text, *c->formula); // only sets what the text is; binding recompiles
    const bool through = c->formula->passThrough();
    // Code of an unbound formula is not kept, so asking again compiles the text again. A bound
    // formula keeps its code and answers from what binding left there.
    if (!c->formula->bound)
        c->formula->code.clear();
    return through;
}

bool Sheet::isStale(int row, int col) const
{
    const Cell *c = findCell(row, col);
    return c && c->formula && c->formula->stale;
}

void Sheet::clearCell(int row, int col)
{
    Cell *c = findCell(row, col);
    if (!c)
        return;
    if (c->formula)
        m_book->m_engine->removeFormula(c);
    // The entry itself stays in the store; with no value, formula or style it no longer counts as
    // used.
    c->value = Value();
    c->style = 0;
    m_book->m_engine->valueChanged(c);
}

void Sheet::setStyle(int row, int col, const CellStyle &s)
{
    if (!validPos(row, col))
        return;
    const quint32 id = m_book->styleId(s);
    Cell *c = findCell(row, col);
    // A missing cell already reads as style 0, so giving it the default style must not create an
    // entry. An existing cell does go back to 0.
    if (!c && id == 0)
        return;
    (c ? *c : cellAt(row, col)).style = id;
}

void Sheet::setStyle(const CellRange &range, const CellStyle &s)
{
    for (int r = std::max(1, range.row1); r <= std::min(range.row2, MaxRows); ++r)
        for (int c = std::max(1, range.col1); c <= std::min(range.col2, MaxColumns); ++c)
            setStyle(r, c, s);
}

void Sheet::fillFormula(const CellRange &range, const QString &formula)
{
    // The loop is clipped to the sheet, but offsets still count from the range's own corner.
    // Filling "=A1*$B$1" over C1:C3 gives C3 a row offset of 2, hence "=A3*$B$1".
    for (int r = std::max(1, range.row1); r <= std::min(range.row2, MaxRows); ++r)
        for (int c = std::max(1, range.col1); c <= std::min(range.col2, MaxColumns); ++c)
            setFormula(r, c, shiftFormula(formula, r - range.row1, c - range.col1));
}

void Sheet::fillFrom(int srcRow, int srcCol, const CellRange &range)
{
    const Cell *src = findCell(srcRow, srcCol);
    // Formula and value are copied out before any cell is written. A missing source gives an empty
    // value, which empties the range. With "=A2" in B2, filling B3:B4 writes "=A3" and "=A4";
    // plain values are repeated unchanged.
    const QString f = src && src->formula ? src->formula->text : QString();
    const Value v = src ? src->value : Value();
    for (int r = std::max(1, range.row1); r <= std::min(range.row2, MaxRows); ++r)
        for (int c = std::max(1, range.col1); c <= std::min(range.col2, MaxColumns); ++c) {
            // The source may lie inside the range; skipping it keeps its formula from being set
            // anew.
            if (r == srcRow && c == srcCol)
                continue;
            if (!f.isEmpty())
                setFormula(r, c, shiftFormula(f, r - srcRow, c - srcCol));
            else
                setValue(r, c, v);
        }
}

int Sheet::lastRow() const
{
    int last = 0;
    for (const auto &[k, c] : m_store->cells)
        if (c.row > last && c.used())
            last = c.row;
    return last;
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto &[k, c] : m_store->cells)
        if (c.col > last && c.used())
            last = c.col;
    return last;
}

int Sheet::cellCount() const
{
    // The size of the store would be too high, since cleared cells keep their entries.
    int n = 0;
    for (const auto &[k, c] : m_store->cells)
        n += c.used() ? 1 : 0;
    return n;
}

// Gathers pointers to the used cells and sorts them, as the store's own order is not relied on.
// Each view refers to the live cell and style table, so `fn` must copy what it wants to keep.
// Adding a new style from `fn` can move the table and leave the view's style dangling.
void Sheet::forEachCell(const std::function<void(const CellView &)> &fn) const
{
    std::vector<const Cell *> used;
    used.reserve(m_store->cells.size());
    for (const auto &[k, c] : m_store->cells)
        if (c.used())
            used.push_back(&c);
    std::sort(used.begin(), used.end(), [](const Cell *a, const Cell *b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    for (const Cell *c : used)
        fn(CellView{c->row, c->col, c->value, c->formula ? c->formula->text : emptyString(),
                    m_book->styleById(c->style), c->formula ? c->formula->stored.get() : nullptr});
}

double Sheet::columnWidth(int col) const
{
    auto it = m_colWidths.find(col);
    return it == m_colWidths.end() ? 0 : it->second;
}

void Sheet::setColumnWidth(int col, double width)
{
    if (col < 1 || col > MaxColumns)
        return;
    // The default is expressed by having no entry, so columnWidths() lists just the widths that
    // were set. Row heights work the same way.
    if (width <= 0)
        m_colWidths.erase(col);
    else
        m_colWidths[col] = width;
}

double Sheet::rowHeight(int row) const
{
    auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? 0 : it->second;
}

void Sheet::setRowHeight(int row, double height)
{
    if (row < 1 || row > MaxRows)
        return;
    if (height <= 0)
        m_rowHeights.erase(row);
    else
        m_rowHeights[row] = height;
}

// ---------------------------------------------------------------- Workbook

struct Workbook::StyleIndex {
    QHash<QString, quint32> byKey;
    // Readers and fills set runs of cells to one style: answer those without building a key.
    quint32 lastId = 0;
    // Has to cover the same fields as CellStyle::operator==, or different styles would share an
    // id. The separators keep font "Arial1" at size 0 apart from "Arial" at size 10, and 17 digits
    // tell any two font sizes apart.
    static QString key(const CellStyle &s)
    {
        return s.fontName + QChar(1) + QString::number(s.fontSize, 'g', 17) + QChar(1)
            + (s.bold ? u'b' : u'n') + QChar(1) + (s.color.isValid() ? s.color.name(QColor::HexArgb) : QString())
            + QChar(1) + s.numberFormat;
    }
};

Workbook::Workbook()
    : m_engine(std::make_unique<Engine>(*this)), m_styleIndex(std::make_unique<StyleIndex>())
{
    // Puts the default style at id 0 in both table and index. styleById falls back on it, and
    // lastId starts out pointing at it, so the table must never be empty.
    m_styles.push_back(CellStyle());
    m_styleIndex->byKey.insert(StyleIndex::key(m_styles[0]), 0);
}

// Members are destroyed in reverse order of declaration, which would take the engine before the
// sheets; clearing here lets the sheets go first.
Workbook::~Workbook()
{
    // The engine keeps pointers into the sheets but does not use them again.
    m_sheets.clear();
}

Sheet *Workbook::sheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[size_t(index)].get() : nullptr;
}

Sheet *Workbook::sheetByName(QStringView name) const
{
    for (const auto &s : m_sheets)
        if (name.compare(s->name(), Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

int Workbook::indexOf(const Sheet *s) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == s)
            return int(i);
    return -1;
}

Sheet *Workbook::addSheet(const QString &name)
{
    return insertSheet(sheetCount(), name);
}

Sheet *Workbook::insertSheet(int position, const QString &name)
{
    QString n = name;
    // A taken name is replaced, not extended. With two sheets, one of them named "sheet3", an
    // empty name first becomes "Sheet3", which matches without regard to case, and then "Sheet4".
    for (int i = sheetCount() + 1; n.isEmpty() || sheetByName(n); ++i)
        n = QStringLiteral("Sheet%1").arg(i);
    position = std::clamp(position, 0, sheetCount());
    // The constructor is private, so std::make_unique cannot call it.
    auto s = std::unique_ptr<Sheet>(new Sheet(this, n));
    Sheet *raw = s.get();
    m_sheets.insert(m_sheets.begin() + position, std::move(s));
    m_engine->structureChanged();
    return raw;
}

void Workbook::removeSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return;
    // The engine keeps pointers into the sheets, so this has to run while the cells still exist.
    m_engine->unbindAll();
    m_sheets.erase(m_sheets.begin() + index);
    m_engine->structureChanged();
}

void Workbook::setDefinedNames(std::vector<DefinedName> names)
{
    m_names = std::move(names);
    m_engine->structureChanged(); // formulas naming them are bound anew
}

// A match for the whole workbook is only remembered while the search goes on, since a sheet's own
// name wins wherever it stands in the list. With Rate defined globally and for sheet 1, asking
// from sheet 1 gives the local one and from sheet 0 the global one. Names of other sheets are
// passed over.
const DefinedName *Workbook::findName(QStringView name, int sheet) const
{
    const DefinedName *global = nullptr;
    for (const DefinedName &n : m_names) {
        if (n.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (n.sheet == sheet && sheet >= 0)
            return &n;
        if (n.sheet < 0)
            global = &n;
    }
    return global;
}

// The style table is left alone, so style ids handed out earlier stay valid.
void Workbook::clear()
{
    m_names.clear();
    m_engine->unbindAll();
    m_sheets.clear();
    m_date1904 = false;
    m_engine->structureChanged();
}

void Workbook::recalc()
{
    m_engine->recalc();
}

void Workbook::recalculateAll()
{
    m_engine->recalculateAll();
}

bool Workbook::needsRecalc() const
{
    return m_engine->needsRecalc();
}

long long Workbook::lastEvaluationCount() const
{
    return m_engine->lastEvaluationCount();
}

// The reference points into a vector and may dangle once styleId adds a new style. An unknown id
// reads as the default style.
const CellStyle &Workbook::styleById(quint32 id) const
{
    return id < m_styles.size() ? m_styles[id] : m_styles[0];
}

quint32 Workbook::styleId(const CellStyle &s)
{
    // Styles are never removed, so lastId is a valid index here. A repeat of the last style costs
    // one comparison; another known style is found by its key, and a new one gets the table's
    // current size as its id.
    if (m_styles[m_styleIndex->lastId] == s)
        return m_styleIndex->lastId;
    const QString k = StyleIndex::key(s);
    auto it = m_styleIndex->byKey.constFind(k);
    if (it != m_styleIndex->byKey.constEnd())
        return m_styleIndex->lastId = it.value();
    const quint32 id = quint32(m_styles.size());
    m_styles.push_back(s);
    m_styleIndex->byKey.insert(k, id);
    return m_styleIndex->lastId = id;
}

} // namespace wb
