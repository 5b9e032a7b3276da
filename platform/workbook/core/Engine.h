#pragma once
// Internal to the workbook core: cell storage and the calculation engine (dependency tracking,
// calculation order, evaluation). Not for use outside platform/workbook/core.
#include "platform/workbook/core/Formula.h"
#include "platform/workbook/core/Workbook.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wb {

// A cell entry. Entries are never erased while the sheet lives (formulas keep pointers to the
// cells they read, and reading an empty cell creates an empty entry), so a cleared cell is an
// entry holding nothing.
struct Cell {
    Value value;
    std::unique_ptr<Formula> formula;
    std::vector<Cell *> listeners; // formula cells reading this one as a single reference
    Sheet *sheet = nullptr;
    int row = 0, col = 0;
    quint32 style = 0;
    // engine scratch
    quint32 mark = 0;
    int indegree = 0;
    bool pending = false;

    bool used() const { return !value.isEmpty() || formula || style != 0; }
};

struct Sheet::Store {
    std::unordered_map<quint64, Cell> cells;
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 16) | quint32(col); }
};

// An evaluation stack entry: a value, a reference (a bound Ref or Range token) that functions
// may read as a range and operators read as a value, or an array.
struct Item {
    Value v;
    const Token *ref = nullptr;
    bool missing = false; // an empty argument, as in PMT(r, n, pv, , 1)
    std::shared_ptr<const Matrix> array = nullptr;
};

class Engine {
public:
    explicit Engine(Workbook &book);
    ~Engine();

    // Edits, recorded until the next recalc. The cell's content is already changed, except that
    // setFormula replaces the formula itself (unhooking the old one).
    void valueChanged(Cell *c);
    void setFormula(Cell *c, const QString &text);
    void removeFormula(Cell *c);
    // Structure changes (sheet removed, added or renamed): every formula is bound anew and the
    // whole workbook recalculated at the next recalc.
    void structureChanged();
    // Before a sheet's cells are destroyed: drop every pointer into them.
    void unbindAll();

    void recalc();
    void recalculateAll();
    bool needsRecalc() const { return m_rebindAll || !m_pending.empty(); }
    long long lastEvaluationCount() const { return m_evalCount; }

    static const Sheet::Store &storeOf(const Sheet *s);

private:
    struct RangeEntry {
        Sheet *sheet = nullptr;
        CellRange range;
        Cell *listener = nullptr;
        bool bucketed = false;
    };
    // A block of 64 rows of one column of one sheet.
    struct BlockKey {
        Sheet *sheet;
        int col;
        int block;
        bool operator==(const BlockKey &) const = default;
    };
    struct BlockKeyHash {
        size_t operator()(const BlockKey &k) const
        {
            return std::hash<const void *>()(k.sheet) ^ (size_t(k.col) * 0x9E3779B97F4A7C15ull)
                ^ (size_t(k.block) * 0xC2B2AE3D27D4EB4Full);
        }
    };
    static constexpr int kBlockShift = 6;
    static bool bucketable(const CellRange &r);

    void bind(Cell *c);
    void resolveName(Cell *c, Formula &f, Token &t);
    void unbind(Cell *c);
    int addRangeListener(Sheet *s, const CellRange &r, Cell *listener);
    void removeRangeEntry(int id);
    template <typename Fn> void forEachListener(const Cell *c, Fn &&fn) const;
    void calculate(std::vector<Cell *> &dirty);
    std::vector<Cell *> cycleCells(const std::vector<Cell *> &stuck) const;
    void evaluate(Cell *c);
    // A whole-column or whole-row range cut to its sheet's used area (at least one line), for
    // the evaluation under way.
    const Token *withinUsedArea(const Token &t);
    std::vector<Cell *> allFormulaCells() const;
    std::vector<Item> m_stack; // evaluation stack, reused
    std::deque<Token> m_cutRanges; // withinUsedArea's tokens, for one evaluation
    std::unordered_map<const Sheet *, std::pair<int, int>> m_usedArea; // last row and column, per calculation

    Workbook &m_book;
    std::vector<Cell *> m_pending;
    bool m_rebindAll = false;
    quint32 m_generation = 0;
    long long m_evalCount = 0;

    std::vector<RangeEntry> m_ranges;
    std::vector<int> m_freeRanges;
    std::unordered_map<BlockKey, std::vector<int>, BlockKeyHash> m_blocks; // ranges by the blocks they cover
    std::vector<int> m_wideRanges;                                         // ranges covering too many blocks
};

} // namespace wb
